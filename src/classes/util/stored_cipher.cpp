#include "classes/util/stored_cipher.h"

#include <openssl/evp.h>

#include <memory>

#include "classes/util/secret_memory.h"
#include "core/text.h"

namespace orx {

namespace {

// The AES block size in bytes, and also the length of a 128-bit key.
constexpr int kBlock = 16;

// Blanks only: a cipher text may end in any byte, a tab or a line feed among them, and the
// decrypted text keeps its own tabs and line feeds.
qsizetype blanks_after(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.size() - n;
}

QString without_blanks_around(const QString& s) {
  qsizetype first = 0;
  while (first < s.size() && s.at(first) == QLatin1Char(' ')) ++first;
  return s.mid(first, s.size() - first - blanks_after(s.mid(first)));
}

// The key's bytes, or empty when it is not 16 characters of one byte each.
QByteArray key_bytes(const QString& key) {
  if (key.size() != kBlock) return {};
  for (const QChar c : key)
    if (c.unicode() > 0xff) return {};
  return key.toLatin1();
}

std::optional<QByteArray> run_cipher(const QByteArray& in, const QByteArray& key, bool encrypt) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // With padding off, the input must be whole blocks, or the final step fails; the callers fill
  // them up.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  QByteArray out(in.size() + kBlock, '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.constData()),
                       int(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1) {
    // A failed run may already have written part of the plain text.
    wipe(out);
    return std::nullopt;
  }
  out.truncate(n + tail);
  return out;
}

}  // namespace

std::optional<QString> encrypt_stored(const QString& plain, const QString& key) {
  QByteArray k = key_bytes(key);
  // A bad key fails even for empty text, whereas decrypt_stored accepts an empty value without
  // looking at the key.
  if (k.isEmpty()) return std::nullopt;
  QByteArray bytes = to_cp1252(plain);
  if (bytes.isEmpty()) {
    wipe(k);
    return QString();  // nothing to hide: stored empty
  }
  // Zero bytes fill the last block: 20 bytes get 12 more, 16 get none.
  if (bytes.size() % kBlock != 0) bytes.append(QByteArray(kBlock - bytes.size() % kBlock, '\0'));
  const auto cipher = run_cipher(bytes, k, true);
  wipe(k);
  wipe(bytes);
  if (!cipher) return std::nullopt;
  // Latin-1 maps every byte to the character of the same code, so no cipher byte is lost.
  return QString::fromLatin1(*cipher);
}

std::optional<QByteArray> decrypt_stored(const QString& stored, const QString& key) {
  QString value = stored.left(stored.size() - blanks_after(stored));
  if (value.isEmpty()) return QByteArray();
  // A field wider than the value pads it with blanks, and the cipher text may itself end in
  // blank bytes: the trim took both, so the last block gets back the blanks it lost. A cipher
  // text cut short has no such blanks to get back.
  if (value.size() % kBlock != 0) {
    const qsizetype whole = value.size() + kBlock - value.size() % kBlock;
    if (whole > stored.size()) return std::nullopt;
    value = stored.left(whole);
  }
  for (const QChar c : value)
    if (c.unicode() > 0xff) return std::nullopt;
  QByteArray k = key_bytes(key);
  if (k.isEmpty()) return std::nullopt;
  const auto plain = run_cipher(value.toLatin1(), k, false);
  wipe(k);
  return plain;
}

QString clean_decrypted(const QString& plain) {
  QString text = plain;
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) text.truncate(nul);
  text.replace('"', "''");
  return without_blanks_around(text);
}

QString clean_decrypt(const QString& encrypted, QString key) {
  auto plain = decrypt_stored(encrypted, key);
  wipe(key);
  if (!plain) return {};
  QString text = from_cp1252(*plain);
  wipe(*plain);
  const QString cleaned = clean_decrypted(text);
  wipe(text);
  return cleaned;
}

}  // namespace orx
