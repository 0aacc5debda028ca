#pragma once
// A salted verifier of the whole password, stored beside the suite's short check value: that
// value covers only three characters' worth of a password, so many wrong passwords pass it alone.
#include <QString>
#include <optional>

namespace orx {

// PBKDF2-HMAC-SHA256 rounds of a new verifier; a stored one names its own count.
inline constexpr int kVerifierRounds = 600000;

// "pbkdf2-sha256$ROUNDS$SALT$HASH" (salt and hash in base 64) of the password, with a new random
// salt; empty when OpenSSL cannot give one.
QString make_verifier(const QString& password, int rounds = kVerifierRounds);

// Whether the password is the one the verifier was made from; nothing when the verifier is not
// one this program made (so it cannot tell).
std::optional<bool> check_verifier(const QString& password, const QString& verifier);

}  // namespace orx
