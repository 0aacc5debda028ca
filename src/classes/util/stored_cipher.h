#pragma once
// The cipher of the values the suite stores encrypted: AES with a 128-bit key (the 16
// characters of the installation's cryptkey), ECB mode, the plain text padded with code-0
// characters to whole blocks. A text field holds the cipher text's bytes, one character each.
#include <QByteArray>
#include <QString>
#include <optional>

namespace orx {

// The stored form of a plain text (Windows-1252), for tools and tests; nothing when the key is
// not 16 single-byte characters.
std::optional<QString> encrypt_stored(const QString& plain, const QString& key);

// The plain bytes of a stored value, padding included; nothing when the key is not 16
// single-byte characters, the value is not whole blocks of single-byte characters, or the
// cipher fails. Trailing blanks a text field added are given back to the last block.
std::optional<QByteArray> decrypt_stored(const QString& stored, const QString& key);

// The cleaning of a decrypted text: what stands before the first code-0 character, each
// double quote as two apostrophes, no leading or trailing blanks.
QString clean_decrypted(const QString& plain);

// A stored value decrypted and cleaned; the empty text when it does not decrypt. The key and
// every plain copy are wiped before it returns.
QString clean_decrypt(const QString& encrypted, QString key);

}  // namespace orx
