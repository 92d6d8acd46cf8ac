#include "base/PasswordHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cstdint>

namespace password_hash {

namespace {

constexpr int kBlock = 64;   // SHA-256 block size
constexpr int kDigest = 32;  // SHA-256 output size
constexpr int kSaltBytes = 16;
const QString kPrefix = QStringLiteral("pbkdf2-sha256");

// The SHA-256 compression function (FIPS 180-4) on one 64-byte block. PBKDF2 spends all its
// time here: each iteration hashes two one-block messages whose first block (the padded key) is
// the same every time, so the states after those blocks are computed once.
struct Sha256State {
  std::uint32_t h[8];
};

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
    0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
    0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
    0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

constexpr Sha256State kInitialState{{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f,
                                     0x9b05688c, 0x1f83d9ab, 0x5be0cd19}};

constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Compresses one block given as sixteen big-endian words.
void Compress(Sha256State& state, const std::uint32_t block[16]) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) w[i] = block[i];
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state.h[0], b = state.h[1], c = state.h[2], d = state.h[3];
  std::uint32_t e = state.h[4], f = state.h[5], g = state.h[6], h = state.h[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 =
        h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state.h[0] += a, state.h[1] += b, state.h[2] += c, state.h[3] += d;
  state.h[4] += e, state.h[5] += f, state.h[6] += g, state.h[7] += h;
}

std::uint32_t BigEndianWord(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// The state after the padded key block XOR `pad`.
Sha256State KeyedState(const QByteArray& key, unsigned char pad) {
  std::uint32_t block[16];
  unsigned char bytes[kBlock];
  for (int i = 0; i < kBlock; ++i)
    bytes[i] = static_cast<unsigned char>((i < key.size() ? key[i] : 0) ^ pad);
  for (int i = 0; i < 16; ++i) block[i] = BigEndianWord(bytes + 4 * i);
  Sha256State state = kInitialState;
  Compress(state, block);
  return state;
}

// The last block of a 32-byte message that follows one earlier block: the digest, the end
// marker and the length in bits (64 + 32 bytes).
void FinishDigestBlock(const Sha256State& digest, std::uint32_t block[16]) {
  for (int i = 0; i < 8; ++i) block[i] = digest.h[i];
  block[8] = 0x80000000u;
  for (int i = 9; i < 15; ++i) block[i] = 0;
  block[15] = (kBlock + kDigest) * 8;
}

// HMAC-SHA256 with the key's two padded blocks hashed once for all the iterations.
class Hmac {
 public:
  explicit Hmac(const QByteArray& key) {
    const QByteArray k =
        key.size() > kBlock ? QCryptographicHash::hash(key, QCryptographicHash::Sha256) : key;
    inner_ = KeyedState(k, 0x36);
    outer_ = KeyedState(k, 0x5c);
  }
  // HMAC of any message (the first PBKDF2 step, salt and block number).
  Sha256State Sign(const QByteArray& message) const {
    // The inner hash: the keyed state, then the message with the usual padding.
    QByteArray tail = message;
    const std::uint64_t bits = (static_cast<std::uint64_t>(kBlock) + message.size()) * 8;
    tail.append(static_cast<char>(0x80));
    while (tail.size() % kBlock != kBlock - 8) tail.append('\0');
    for (int i = 7; i >= 0; --i) tail.append(static_cast<char>(bits >> (8 * i)));
    Sha256State inner = inner_;
    std::uint32_t block[16];
    const auto* bytes = reinterpret_cast<const unsigned char*>(tail.constData());
    for (qsizetype at = 0; at < tail.size(); at += kBlock) {
      for (int i = 0; i < 16; ++i) block[i] = BigEndianWord(bytes + at + 4 * i);
      Compress(inner, block);
    }
    return Outer(inner);
  }
  // HMAC of a 32-byte message given as a digest: the step every further iteration makes.
  Sha256State SignDigest(const Sha256State& message) const {
    std::uint32_t block[16];
    FinishDigestBlock(message, block);
    Sha256State inner = inner_;
    Compress(inner, block);
    return Outer(inner);
  }

 private:
  Sha256State Outer(const Sha256State& inner) const {
    std::uint32_t block[16];
    FinishDigestBlock(inner, block);
    Sha256State outer = outer_;
    Compress(outer, block);
    return outer;
  }

  Sha256State inner_;
  Sha256State outer_;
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
  const Hmac hmac(password);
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
    Sha256State u = hmac.Sign(first);
    Sha256State sum = u;
    for (int i = 1; i < iterations; ++i) {
      u = hmac.SignDigest(u);
      for (int w = 0; w < 8; ++w) sum.h[w] ^= u.h[w];
    }
    char bytes[kDigest];
    for (int w = 0; w < 8; ++w)
      for (int b = 0; b < 4; ++b) bytes[4 * w + b] = static_cast<char>(sum.h[w] >> (24 - 8 * b));
    key.append(bytes, std::min<qsizetype>(kDigest, length - key.size()));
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
