// Stored encrypted values: the helper's encryption, the openssl command line's, and
// cleandecrypt's cleaning.
#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "classes/session/session.h"
#include "classes/util/stored_cipher.h"
#include "core/text.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

const QString kKey = "K3y-0f-16-chars!";

// What `openssl enc -aes-128-ecb -nopad` makes of the bytes padded with code 0 to whole blocks,
// as a text field holds it.
QString openssl_encrypt(QByteArray plain, const QString& key) {
  if (plain.size() % 16) plain.append(QByteArray(16 - plain.size() % 16, '\0'));
  QProcess p;
  p.start("openssl", {"enc", "-aes-128-ecb", "-nopad", "-K", key.toLatin1().toHex()});
  p.write(plain);
  p.closeWriteChannel();
  if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
  return QString::fromLatin1(p.readAllStandardOutput());
}

class CipherTest : public ::testing::Test {
 protected:
  test::TestClinic clinic;
  Session s{clinic.db()};
  int key_reads = 0;
  global_variables g{s, [this] {
                       ++key_reads;
                       return kKey;
                     }};
};

TEST_F(CipherTest, ValuesOfTheCommandLineAndOfTheHelperDecryptAndAreCleaned) {
  struct Case {
    QByteArray plain;  // Windows-1252
    QString expected;
  } cases[] = {
      {"4111111111111111", "4111111111111111"},  // a whole block, no padding
      {"Jane Doe", "Jane Doe"},
      {QByteArray("Top\0secret rest", 15), "Top"},  // only what stands before code 0
      {"  say \"hi\"  ", "say ''hi''"},
      {"Caf\xe9 Montr\xe9"
       "al, suite 300 with a longer text",
       "Café Montréal, suite 300 with a longer text"},
      {"", ""},
      {"\tJane Doe\n", "\tJane Doe\n"},  // cleaning takes blanks, not tabs or line feeds
  };
  for (const Case& c : cases) {
    const QString by_cli = openssl_encrypt(c.plain, kKey);
    ASSERT_FALSE(c.plain.size() && by_cli.isEmpty()) << "openssl enc failed";
    EXPECT_EQ(g.cleandecrypt(by_cli), c.expected) << c.plain.toStdString();
    const auto by_helper = encrypt_stored(from_cp1252(c.plain), kKey);
    ASSERT_TRUE(by_helper);
    EXPECT_EQ(*by_helper, by_cli) << c.plain.toStdString();
    // A field wider than the value pads it with blanks.
    EXPECT_EQ(g.cleandecrypt(*by_helper + "      "), c.expected);
  }
  EXPECT_GT(key_reads, 0);
}

TEST_F(CipherTest, ACipherTextEndingInBlankBytesSurvivesTheTrim) {
  // Some texts' cipher ends in a blank byte; the trim of trailing blanks takes it.
  int found = 0;
  for (int n = 0; n < 5000 && found < 3; ++n) {
    const QString plain = "patient " + QString::number(n);
    const QString stored = *encrypt_stored(plain, kKey);
    if (!stored.endsWith(' ')) continue;
    ++found;
    EXPECT_EQ(g.cleandecrypt(stored), plain);
  }
  EXPECT_EQ(found, 3);
}

// Many one-block values, encrypted by the command line in one run (each block of ECB on its
// own): every cipher text decrypts, whatever byte it ends in.
TEST_F(CipherTest, EveryCipherTextOfTheCommandLineDecryptsWhateverItEndsIn) {
  QRandomGenerator rng(23);
  QByteArray all;
  QStringList expected;
  for (int n = 0; n < 8000; ++n) {
    QByteArray plain(1 + int(rng.bounded(16)), '\0');
    for (char& c : plain) c = char(' ' + rng.bounded(95));
    QString clean = QString::fromLatin1(plain).replace('"', "''");
    while (clean.startsWith(' ')) clean.remove(0, 1);
    while (clean.endsWith(' ')) clean.chop(1);
    expected << clean;
    all += plain + QByteArray(16 - plain.size(), '\0');
  }
  const QString ciphers = openssl_encrypt(all, kKey);
  ASSERT_EQ(ciphers.size(), all.size()) << "openssl enc failed";
  QMap<QChar, int> endings;
  for (const char* ws : {" ", "\t", "\n", "\x0b", "\x0c", "\r", "\x85", "\xa0"})
    endings[QChar(uchar(ws[0]))] = 0;
  for (int n = 0; n < expected.size(); ++n) {
    const QString cipher = ciphers.mid(16 * n, 16);
    if (endings.contains(cipher.back())) ++endings[cipher.back()];
    ASSERT_EQ(g.cleandecrypt(cipher), expected[n]) << n;
    // A field wider than the value, and a cipher text cut short.
    ASSERT_EQ(g.cleandecrypt(cipher + "   "), expected[n]) << n;
    ASSERT_EQ(g.cleandecrypt(cipher.left(15)), "") << n;
  }
  for (auto it = endings.begin(); it != endings.end(); ++it)
    EXPECT_GT(it.value(), 0) << "no cipher text ended in code " << int(it.key().unicode());
  // Cut inside the second block, or a block and a bit: neither is whole blocks.
  const QString two = *encrypt_stored("a text of two blocks", kKey);
  for (int cut : {17, 20, 31}) EXPECT_EQ(g.cleandecrypt(two.left(cut)), "") << cut;
}

TEST_F(CipherTest, AnythingThatDoesNotDecryptGivesTheEmptyText) {
  const QString stored = *encrypt_stored("secret", kKey);
  struct Case {
    QString key;
    QString value;
  } cases[] = {
      {"short key", stored},
      {"K3y-0f-16-chars!x", stored},
      {QString(16, QChar(0x263A)), stored},  // not single-byte characters
      {kKey, QString(16, QChar(0x263A))},
      {QString(), stored},
  };
  for (const Case& c : cases) {
    global_variables other(s, [key = c.key] { return key; });
    EXPECT_EQ(other.cleandecrypt(c.value), "") << c.key.toStdString();
  }
  global_variables without_key(s);
  EXPECT_EQ(without_key.cleandecrypt(stored), "");
  // The wrong key of the right length decrypts to noise, never to the text.
  global_variables wrong(s, [] { return QString("another-16-chars"); });
  EXPECT_NE(wrong.cleandecrypt(stored), "secret");
}

}  // namespace
}  // namespace orx
