// Writes the seed corpus of every target: the documents of a short session of play, sealed
// files of both formats, and time answers as the service gives them.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/sealed_store.h"
#include "support/legacy_container.h"
#include "world.h"

namespace {

// Names each file by the SHA-1 of its bytes, so equal seeds share one file and a rerun over the
// same folder adds no duplicates.
void put(const QString& dir, const QByteArray& bytes) {
  QDir().mkpath(dir);
  const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
  QFile f(dir + QLatin1Char('/') + name);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lingfu;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir tmp;
  const fuzz::World w = fuzz::make_world(tmp.path() + QStringLiteral("/world"));
  // Both paths come from the session played, not from a constant, and the table below needs them.
  if (w.gongfa_path.isEmpty() || w.lingshi_path.isEmpty()) {
    std::fprintf(stderr, "the session left no technique or stone in use\n");
    return 1;
  }
  // Corpus folder of each target, with the save path its seed document is taken from.
  const std::pair<const char*, QString> targets[] = {
      {"global", QStringLiteral("auto_load_gs/global")},
      {"player", QStringLiteral("auto_load_gs/player_info")},
      {"bag", QStringLiteral("auto_load_gs/bag_info")},
      {"shop", QStringLiteral("auto_load_gs/shop_info")},
      {"gongfa", w.gongfa_path},
      {"lingshi", w.lingshi_path},
      {"fuzhuan_store", QStringLiteral("auto_load_gs/fuzhuan_data")},
      {"fight", QStringLiteral("auto_load_gs/fight")},
  };
  for (const auto& [name, path] : targets) {
    const QByteArray doc = w.payload(path);
    // Stops at the first missing document; seeds already written stay in place.
    if (doc.isEmpty()) {
      std::fprintf(stderr, "no document at %s\n", qPrintable(path));
      return 1;
    }
    put(out + QLatin1Char('/') + QLatin1String(name), doc);
    // The smallest document, with every field absent.
    put(out + QLatin1Char('/') + QLatin1String(name), "{}");
  }

  SealedStore store(fuzz::kPassphrase, tmp.path() + QStringLiteral("/sealed"));
  const QString sealed = out + QStringLiteral("/sealed_open");
  // Whatever the document, it is sealed under the bag's path, because the sealed-file target opens
  // each input as that path.
  for (const auto& [path, doc] : w.docs)
    put(sealed, store.seal(QStringLiteral("auto_load_gs/bag_info"), doc));
  // One seed in the older format, so that the legacy branch of opening is reached too.
  put(sealed, testing::seal_v1(fuzz::kPassphrase, w.payload(QStringLiteral("auto_load_gs/bag_info"))));

  const QString time = out + QStringLiteral("/time_answer");
  // The time as a string, as a number and in exponent form (1.7672256e12 is 1767225600000 again),
  // then a full answer with its surrounding fields, one second earlier.
  put(time, R"({"data":{"t":"1767225600000"}})");
  put(time, R"({"data":{"t":1767225600123}})");
  put(time, R"({"data":{"t":"1.7672256e12"}})");
  put(time,
      R"({"api":"mtop.common.getTimestamp","v":"*","ret":["SUCCESS::ok"],"data":{"t":"1767225599000"}})");
  return 0;
}
