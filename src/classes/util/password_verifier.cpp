#include "classes/util/password_verifier.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>

#include "classes/util/secret_memory.h"

namespace orx {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kMostRounds = 10000000;  // a stored count past this would freeze the login

QByteArray derive(const QString& password, const QByteArray& salt, int rounds) {
  QByteArray secret = password.toUtf8();
  QByteArray out(kHashBytes, '\0');
  const bool ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                    reinterpret_cast<const unsigned char*>(salt.constData()),
                                    int(salt.size()), rounds, EVP_sha256(), kHashBytes,
                                    reinterpret_cast<unsigned char*>(out.data())) == 1;
  wipe(secret);
  return ok ? out : QByteArray();
}

}  // namespace

QString make_verifier(const QString& password, int rounds) {
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return {};
  const QByteArray hash = derive(password, salt, rounds);
  if (hash.isEmpty()) return {};
  return QString("pbkdf2-sha256$%1$%2$%3")
      .arg(rounds)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

std::optional<bool> check_verifier(const QString& password, const QString& verifier) {
  const QStringList parts = verifier.trimmed().split('$');
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return std::nullopt;
  bool number = false;
  const int rounds = parts[1].toInt(&number);
  if (!number || rounds < 1 || rounds > kMostRounds) return std::nullopt;
  const auto salt =
      QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto hash =
      QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes)
    return std::nullopt;
  const QByteArray typed = derive(password, salt.decoded, rounds);
  if (typed.isEmpty()) return std::nullopt;
  return CRYPTO_memcmp(typed.constData(), hash.decoded.constData(), kHashBytes) == 0;
}

}  // namespace orx
