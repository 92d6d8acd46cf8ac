#include "base/PasswordHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <array>
#include <cstring>

namespace password_hash {

namespace {

constexpr int kBlock = 64;   // SHA-256 block size
constexpr int kDigest = 32;  // SHA-256 output size
constexpr int kSaltBytes = 16;
// A file may carry any work factor; one beyond this would freeze the program on opening.
constexpr int kMaxIterations = 10000000;
const QString kPrefix = QStringLiteral("pbkdf2-sha256");

// HMAC-SHA256 with the key's two padded blocks made once for all the iterations.
class Hmac {
 public:
  explicit Hmac(const QByteArray& key) {
    QByteArray k =
        key.size() > kBlock ? QCryptographicHash::hash(key, QCryptographicHash::Sha256) : key;
    k.resize(kBlock, '\0');
    inner_pad_ = k;
    outer_pad_ = k;
    for (int i = 0; i < kBlock; ++i) {
      inner_pad_[i] = static_cast<char>(inner_pad_[i] ^ 0x36);
      outer_pad_[i] = static_cast<char>(outer_pad_[i] ^ 0x5c);
    }
  }
  // HMAC of the message into `out` (kDigest bytes).
  void Sign(const char* message, int length, char* out) {
    hash_.reset();
    hash_.addData(inner_pad_);
    hash_.addData(QByteArrayView(message, length));
    const QByteArrayView inner = hash_.resultView();
    std::array<char, kDigest> innerCopy;
    std::memcpy(innerCopy.data(), inner.data(), kDigest);
    hash_.reset();
    hash_.addData(outer_pad_);
    hash_.addData(QByteArrayView(innerCopy.data(), kDigest));
    std::memcpy(out, hash_.resultView().data(), kDigest);
  }

 private:
  QByteArray inner_pad_;
  QByteArray outer_pad_;
  QCryptographicHash hash_{QCryptographicHash::Sha256};
};

struct Parsed {
  int iterations = 0;
  QByteArray salt;
  QByteArray hash;
};

bool Parse(const QString& stored, Parsed& out) {
  const QStringList parts = stored.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != kPrefix) return false;
  bool ok = false;
  out.iterations = parts[1].toInt(&ok);
  if (!ok || out.iterations < 1 || out.iterations > kMaxIterations) return false;
  const auto salt =
      QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto hash =
      QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kDigest) return false;
  out.salt = salt.decoded;
  out.hash = hash.decoded;
  return true;
}

}  // namespace

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length) {
  Hmac hmac(password);
  QByteArray key;
  key.reserve(length);
  QByteArray first = salt;
  first.append(4, '\0');
  for (std::uint32_t block = 1; key.size() < length; ++block) {
    // U1 = HMAC(salt || block number), Ui = HMAC(Ui-1); the block is the XOR of all of them.
    first[first.size() - 4] = static_cast<char>(block >> 24);
    first[first.size() - 3] = static_cast<char>(block >> 16);
    first[first.size() - 2] = static_cast<char>(block >> 8);
    first[first.size() - 1] = static_cast<char>(block);
    std::array<char, kDigest> u;
    std::array<char, kDigest> sum;
    hmac.Sign(first.constData(), static_cast<int>(first.size()), u.data());
    sum = u;
    for (int i = 1; i < iterations; ++i) {
      hmac.Sign(u.data(), kDigest, u.data());
      for (int b = 0; b < kDigest; ++b) sum[b] = static_cast<char>(sum[b] ^ u[b]);
    }
    key.append(sum.data(), std::min<qsizetype>(kDigest, length - key.size()));
  }
  return key;
}

QString Make(const QString& password, int iterations) {
  QByteArray salt(kSaltBytes, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                        kSaltBytes / static_cast<int>(sizeof(quint32)));
  const QByteArray hash = Pbkdf2Sha256(password.toUtf8(), salt, iterations, kDigest);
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
