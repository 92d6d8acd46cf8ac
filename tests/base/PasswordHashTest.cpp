// The password hashes of the documents: PBKDF2-HMAC-SHA256 gives the published key of every
// reference case, and a hash text matches its password and nothing else.
#include <gtest/gtest.h>

#include "base/PasswordHash.h"

namespace ph = password_hash;

TEST(PasswordHash, DerivedKeysOfTheReferenceCases) {
  const struct {
    const char* password;
    const char* salt;
    int iterations;
    int length;
    const char* key;
  } cases[] = {
      {"password", "salt", 1, 32,
       "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {"password", "salt", 2, 32,
       "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
      {"password", "salt", 4096, 32,
       "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
      // two blocks, the second cut short
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
      // a key longer than a hash block is hashed first
      {"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
       "kkkkkkkkk",
       "salt", 3, 32, "219c68bb88f1010f4a763b7c8fd58639c2280baf6820814c6d404891fcd85c3d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ph::Pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(),
              QByteArray(c.key));
  }
}

TEST(PasswordHash, AHashMatchesItsPasswordOnly) {
  const QString stored = ph::Make(QString::fromUtf8("口令 Pw1"), 3);
  EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$3$"));
  EXPECT_TRUE(ph::IsWellFormed(stored));
  EXPECT_FALSE(stored.contains(QString::fromUtf8("口令")));
  EXPECT_TRUE(ph::Matches(stored, QString::fromUtf8("口令 Pw1")));
  for (const char* other : {"", "口令 pw1", "口令 Pw1 ", "口令"})
    EXPECT_FALSE(ph::Matches(stored, QString::fromUtf8(other))) << other;
  // Every hash has a salt of its own.
  EXPECT_NE(ph::Make(QString::fromUtf8("口令 Pw1"), 3), stored);
}

TEST(PasswordHash, MalformedTextsMatchNothing) {
  const QString good = ph::Make("x", 2);
  const QString salt = good.section('$', 2, 2);
  const QString hash = good.section('$', 3, 3);
  const QString bad[] = {
      "",
      "x",
      "pbkdf2-sha1$2$" + salt + "$" + hash,
      "pbkdf2-sha256$0$" + salt + "$" + hash,
      "pbkdf2-sha256$-2$" + salt + "$" + hash,
      "pbkdf2-sha256$99999999999$" + salt + "$" + hash,  // would never finish
      // more work than any hash of this program: minutes of hashing for each typed attempt
      "pbkdf2-sha256$10000000$" + salt + "$" + hash,
      "pbkdf2-sha256$" + QString::number(ph::kMaxIterations + 1) + "$" + salt + "$" + hash,
      "pbkdf2-sha256$2$$" + hash,
      "pbkdf2-sha256$2$" + salt + "$" + hash.left(20),
      "pbkdf2-sha256$2$" + salt + "$" + hash + "$",
      "pbkdf2-sha256$2$*!$" + hash,
  };
  for (const QString& text : bad) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(ph::IsWellFormed(text));
    EXPECT_FALSE(ph::Matches(text, "x"));
    EXPECT_EQ(ph::IterationsOf(text), 0);
  }
  EXPECT_TRUE(ph::Matches(good, "x"));
  // The bound itself is still a hash text.
  EXPECT_TRUE(ph::IsWellFormed("pbkdf2-sha256$" + QString::number(ph::kMaxIterations) + "$" +
                               salt + "$" + hash));
}

TEST(PasswordHash, NewHashesUseTheFullWorkFactor) {
  const QString stored = ph::Make("secret");
  EXPECT_GE(ph::IterationsOf(stored), 600000);
  EXPECT_TRUE(ph::Matches(stored, "secret"));
}
