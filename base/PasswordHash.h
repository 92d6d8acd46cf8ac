// Salted password hashes for the document passwords: PBKDF2 over HMAC-SHA256 (RFC 8018), kept
// as one text "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64). A document
// holds only these texts, never a password.
#pragma once

#include <QByteArray>
#include <QString>

namespace password_hash {

// Iterations of every hash this program makes.
inline constexpr int kIterations = 600000;
// The most a hash text may demand: a text asking for more is not well formed (a damaged or
// hostile file must not make each typed attempt take minutes).
inline constexpr int kMaxIterations = 2 * kIterations;

// The derived key of PBKDF2-HMAC-SHA256 with `length` bytes.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length);

// A new hash text of the password (UTF-8) with 16 random salt bytes; `iterations` is the work
// factor (the default outside tests).
QString Make(const QString& password, int iterations = kIterations);

// True when `stored` is a well-formed hash text within the work bound.
bool IsWellFormed(const QString& stored);

// True when the password gives the stored hash; a malformed text matches nothing. The
// comparison takes the same time whatever the bytes.
bool Matches(const QString& stored, const QString& password);

// The iterations a hash text was made with (0 for a malformed one).
int IterationsOf(const QString& stored);

}  // namespace password_hash
