/*
 * Saves and loads talisman pictures through FuzhuanStore on real files in temporary directories.
 * One test puts a link, a pipe or a directory at the picture's path before saving; the other
 * replaces a good picture with files that loading must turn into a null image. The helpers build
 * small PNG files by hand whose headers claim very large pictures, so that no huge image has to be
 * created.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "core/data/fuzhuan_store.h"
#include "core/game.h"
#include "support/fakes.h"
#include "support/planted.h"

namespace lingfu {
namespace {

using testing::Planted;
using testing::TestGame;

const QString kName = QStringLiteral("金气符");

// The red diagonal makes pixels depend on position, so a mirrored or shifted result would not
// compare equal.
QImage paper() {
  QImage img(60, 90, QImage::Format_RGBA8888);
  img.fill(QColor(255, 255, 0));
  for (int x = 0; x < 60; ++x) img.setPixelColor(x, x, Qt::red);
  return img;
}

// The path comes from the store itself, so loading looks exactly where save_picture writes.
MadeFuzhuan record_named(FuzhuanStore& store, const QString& save_name) {
  MadeFuzhuan r;
  r.save_name = save_name;
  r.fuzhuan_img_save_path = store.picture_path_for(save_name);
  return r;
}

// Forming writes through nothing a hostile process left at the picture's name: what it points
// to stays as it was, it is kept aside, and the picture stands there as a whole plain file.
TEST(FuzhuanPictureTest, WritesNoneOfWhatStandsAtItsName) {
  // Each kind gets fresh directories and a fresh game, so the count of entries moved aside starts
  // at zero.
  for (Planted what : {Planted::Link, Planted::Fifo, Planted::Directory}) {
    SCOPED_TRACE(testing::planted_name(what));
    QTemporaryDir dir, outside;
    TestGame tg(dir.path());
    FuzhuanStore& store = tg.game->fuzhuan_store;
    const QString target = outside.filePath("notes.txt");
    {
      QFile f(target);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("the player's own notes");
    }
    const QString path = store.picture_path_for(kName);
    ASSERT_TRUE(testing::plant(what, path, target));

    ASSERT_TRUE(store.save_picture(kName, paper()));
    // If saving had followed the link, these notes would now hold PNG bytes.
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("the player's own notes"));
    EXPECT_TRUE(testing::is_plain_file(path));
    EXPECT_EQ(testing::moved_aside(path).size(), 1);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the owner may read or write the picture.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The loaded image may come back in another pixel format, so it is converted before comparing
    // with the original.
    EXPECT_EQ(store.load_picture(record_named(store, kName)).convertToFormat(QImage::Format_RGBA8888), paper());
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
  }
}

// The CRC of a PNG chunk.
quint32 crc32(const QByteArray& bytes) {
  quint32 c = 0xffffffffu;
  for (char ch : bytes) {
    // Going through an unsigned byte matters where char is signed: a byte such as 0x89 would
    // otherwise extend its sign and flip the upper 24 bits.
    c ^= static_cast<quint8>(ch);
    // 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// PNG stores numbers with the highest byte first: 100000 becomes 00 01 86 A0.
void put_be32(QByteArray& out, quint32 v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((v >> shift) & 0xff));
}

// The length counts the data alone, while the CRC covers type and data together. An empty IEND
// chunk thus has length 0 but still a CRC over its four letters.
QByteArray chunk(const char* type, const QByteArray& data) {
  QByteArray out;
  put_be32(out, static_cast<quint32>(data.size()));
  const QByteArray body = QByteArray(type) + data;
  out.append(body);
  put_be32(out, crc32(body));
  return out;
}

// A small file that claims a picture of `width` x `height`: a few rows of zeros, deflated.
QByteArray claiming_png(quint32 width, quint32 height, char bit_depth) {
  QByteArray ihdr;
  put_be32(ihdr, width);
  put_be32(ihdr, height);
  // After the bit depth come colour type 6, red, green, blue and alpha, then compression, filter
  // and interlace, each 0.
  ihdr.append(bit_depth).append(char{6}).append(char{0}).append(char{0}).append(char{0});
  const QByteArray rows(1024 * 1024, '\0');
  // qCompress puts a four-byte length before the zlib stream; PNG wants the stream alone, so
  // mid(4) drops it.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", qCompress(rows, 9).mid(4)) +
         chunk("IEND", {});
}

// A picture file that would take more memory than any paper, or is not a file at all, shows as
// the missing picture, and is read without waiting on anything.
TEST(FuzhuanPictureTest, ReadsOnlyAPlainPictureOfPaperSize) {
  QTemporaryDir dir, outside;
  TestGame tg(dir.path());
  FuzhuanStore& store = tg.game->fuzhuan_store;
  const QString path = store.picture_path_for(kName);
  const MadeFuzhuan record = record_named(store, kName);
  auto write = [&](const QByteArray& bytes) {
    QFile::remove(path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  // Shows first that this record loads, so the null images below come from the replaced file.
  ASSERT_TRUE(store.save_picture(kName, paper()));
  ASSERT_FALSE(store.load_picture(record).isNull());

  // The last case has moderate sides but 8 bytes per pixel: 4000 * 4000 * 8 is 128 million bytes,
  // twice the 8-bit need.
  const struct {
    const char* name;
    QSize claims;
    QByteArray bytes;
  } files[] = {
      {"64k x 64k", {65535, 65535}, claiming_png(65535, 65535, 8)},
      {"wider than any paper", {100000, 10}, claiming_png(100000, 10, 8)},
      {"paper-sized sides, 16-bit: past the memory allowed", {4000, 4000}, claiming_png(4000, 4000, 16)},
  };
  // Copied by value because QBuffer needs a non-const byte array.
  for (auto f : files) {
    SCOPED_TRACE(f.name);
    QBuffer claim(&f.bytes);
    EXPECT_EQ(QImageReader(&claim, "PNG").size(), f.claims) << "not the PNG it should be";
    ASSERT_TRUE(write(f.bytes));
    EXPECT_LT(f.bytes.size(), 64 * 1024);
    EXPECT_TRUE(store.load_picture(record).isNull());
  }
  {
    SCOPED_TRACE("larger than a picture file may be");
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A valid PNG leads the file, so its contents alone give no reason for refusal.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    paper().save(&png, "PNG");
    f.write(png.data());
    ASSERT_TRUE(f.resize(FuzhuanStore::kMaxPictureBytes + 1));  // sparse: the PNG, then zeros
    f.close();
    EXPECT_TRUE(store.load_picture(record).isNull());
  }
  for (Planted what : {Planted::Link, Planted::Fifo, Planted::Directory}) {
    SCOPED_TRACE(testing::planted_name(what));
    // Clears a plain file, link or pipe; a directory is removed by the rmdir at the end of the
    // round.
    QFile::remove(path);
    // The link leads to a picture that would load, so a null result shows it was not followed.
    const QString good = outside.filePath("good.png");
    QFile::remove(good);
    ASSERT_TRUE(paper().save(good, "PNG"));
    ASSERT_TRUE(testing::plant(what, path, good));
    EXPECT_TRUE(store.load_picture(record).isNull());
    ::rmdir(QFile::encodeName(path).constData());
  }
}

}  // namespace
}  // namespace lingfu
