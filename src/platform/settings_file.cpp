/*
 * Loads "name=value" lines under "[group]" headings into one ordered list of flat "group/name"
 * keys, then serves lookups and changes from memory. The disk is read once, in the constructor,
 * and changes reach it only through save(), which rebuilds the whole text from that list. Comments
 * and lines that do not parse are not kept, so a save drops them.
 */
#include "platform/settings_file.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/durable_file.h"

namespace lingfu {
namespace {

const QString kGeneral = QStringLiteral("General");

// Keys under [General] and keys before any heading share the same bare form, so they are one
// entry.
QString key_in(const QString& group, const QString& name) {
  return group.isEmpty() || group == kGeneral ? name : group + QLatin1Char('/') + name;
}

}  // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {
  QByteArray bytes;
  // A failed read leaves no entries and dirty_ false, so save() writes nothing until a value is
  // set.
  if (durable::read_file(path_, kMaxFileBytes, &bytes) != durable::Got::Ok) return;
  QString group;
  for (const QString& raw : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      group = line.mid(1, line.size() - 2).trimmed();
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A key needs text before the first '='; "a=b=c" gives key "a" and value "b=c".
    if (eq <= 0) continue;
    const QString key = key_in(group, line.left(eq).trimmed());
    const QString value = line.mid(eq + 1).trimmed();
    // A repeated key keeps its first position but takes the last value.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (it == entries_.end())
      entries_.emplace_back(key, value);
    else
      it->second = value;
  }
}

std::optional<QString> SettingsFile::value(const QString& key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return v;
  return std::nullopt;
}

void SettingsFile::set_value(const QString& key, const QString& value) {
  for (auto& [k, v] : entries_) {
    if (k != key) continue;
    if (v != value) {
      v = value;
      dirty_ = true;
    }
    return;
  }
  entries_.emplace_back(key, value);
  dirty_ = true;
}

std::optional<QSize> SettingsFile::size(const QString& key) const {
  const std::optional<QString> v = value(key);
  if (!v) return std::nullopt;
  // At most six digits, so toInt() cannot overflow; a negative or longer number yields no size.
  static const QRegularExpression form(QStringLiteral("^@Size\\((\\d{1,6}) (\\d{1,6})\\)$"));
  const QRegularExpressionMatch m = form.match(*v);
  if (!m.hasMatch()) return std::nullopt;
  return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

void SettingsFile::set_size(const QString& key, const QSize& size) {
  set_value(key, QStringLiteral("@Size(%1 %2)").arg(size.width()).arg(size.height()));
}

bool SettingsFile::save() {
  if (!dirty_) return true;
  // Grouped as QSettings groups them: keys without a group first, under [General].
  std::vector<QString> groups;
  // Cuts at the first slash: "a/b/c" is written under [a] as "b/c", which loads as the same key.
  auto group_of = [](const QString& key) {
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    return slash < 0 ? kGeneral : key.left(slash);
  };
  for (const auto& [k, v] : entries_) {
    const QString g = group_of(k);
    if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
  }
  std::stable_partition(groups.begin(), groups.end(), [](const QString& g) { return g == kGeneral; });
  QString text;
  for (const QString& g : groups) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += QLatin1Char('[') + g + QStringLiteral("]\n");
    for (const auto& [k, v] : entries_) {
      if (group_of(k) != g) continue;
      text += (g == kGeneral ? k : k.mid(g.size() + 1)) + QLatin1Char('=') + v + QLatin1Char('\n');
    }
  }
  // After a failed write dirty_ stays set, so the next save() tries again.
  if (!durable::write_file(path_, text.toUtf8()).ok) return false;
  dirty_ = false;
  return true;
}

}  // namespace lingfu
