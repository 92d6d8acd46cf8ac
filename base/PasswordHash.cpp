/*
 * Makes and checks password hash texts. Make draws a random salt, runs PBKDF2 through OpenSSL and
 * joins the prefix, iterations, salt and hash with '$'. IsWellFormed, Matches and IterationsOf all
 * go through Parse, which rejects a text unless every part checks out. Matches then recomputes the
 * key with the stored salt and count.
 */
#include "base/PasswordHash.h"

#include <openssl/evp.h>
#include <QRandomGenerator>
#include <QStringList>

namespace password_hash {

namespace {

constexpr int kDigest = 32;  // SHA-256 output size
constexpr int kSaltBytes = 16;
const QString kPrefix = QStringLiteral("pbkdf2-sha256");

struct Parsed {
  int iterations = 0;
  QByteArray salt;
  QByteArray hash;
};

bool Parse(const QString& stored, Parsed& out) {
  const QStringList parts = stored.split(QLatin1Char('$'));
  // The text needs exactly four parts and the fixed prefix, so any extra '$' makes it fail.
  if (parts.size() != 4 || parts[0] != kPrefix) return false;
  bool ok = false;
  out.iterations = parts[1].toInt(&ok);
  // The ok flag rejects non-digits and overflow, and the bound keeps a stored text from demanding
  // more than kMaxIterations of work.
  if (!ok || out.iterations < 1 || out.iterations > kMaxIterations) return false;
  const auto salt =
      QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto hash =
      QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // Strict decoding rejects any bad base64 character; the salt only has to be non-empty, but the
  // hash must be the 32 bytes that Matches compares.
  if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kDigest) return false;
  out.salt = salt.decoded;
  out.hash = hash.decoded;
  return true;
}

}  // namespace

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length) {
  QByteArray key(length, '\0');
  const int done = PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                     length, reinterpret_cast<unsigned char*>(key.data()));
  // The library fails only when it cannot get memory; an empty key then matches no stored hash.
  return done == 1 ? key : QByteArray();
}

QString Make(const QString& password, int iterations) {
  QByteArray salt(kSaltBytes, '\0');
  // The 16 salt bytes are filled as four 32-bit words from the system generator.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                        kSaltBytes / static_cast<int>(sizeof(quint32)));
  const QByteArray hash = Pbkdf2Sha256(password.toUtf8(), salt, iterations, kDigest);
  // For example "pbkdf2-sha256$600000$" followed by 24 base64 characters of salt, a '$', and 44 of
  // hash.
  return kPrefix + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
         QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
         QString::fromLatin1(hash.toBase64());
}

bool IsWellFormed(const QString& stored) {
  Parsed parsed;
  return Parse(stored, parsed);
}

bool Matches(const QString& stored, const QString& password) {
  Parsed parsed;
  if (!Parse(stored, parsed)) return false;
  const QByteArray derived =
      Pbkdf2Sha256(password.toUtf8(), parsed.salt, parsed.iterations, kDigest);
  // A failed derivation yields an empty key, which stops here before the loop reads 32 bytes of
  // it.
  if (derived.size() != kDigest) return false;
  unsigned char difference = 0;
  for (int i = 0; i < kDigest; ++i)
    difference |= static_cast<unsigned char>(derived[i] ^ parsed.hash[i]);
  return difference == 0;
}

int IterationsOf(const QString& stored) {
  Parsed parsed;
  return Parse(stored, parsed) ? parsed.iterations : 0;
}

}  // namespace password_hash
