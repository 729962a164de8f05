/*
 * Lays two JSON summaries, the current game and the bundle, side by side as rows of text. Each
 * data row formats the same key from both with the same helper, so a difference between the
 * columns is a difference in the data.
 */
#include "core/view/bundle_preview.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

namespace lingfu {
namespace {

const QString kLevels = QStringLiteral("一二三四五六七八九");

QString whole(const QJsonObject& s, const char* key) {
  // A missing key reads as 0, and the cast drops any fraction.
  return QString::number(static_cast<qint64>(s.value(QLatin1String(key)).toDouble()));
}

// "一级12 三级4": the levels that hold any.
QString stones(const QJsonObject& s, const char* key) {
  const QJsonArray a = s.value(QLatin1String(key)).toArray();
  QStringList parts;
  // Stops at nine, the number of numerals in kLevels, and accepts a shorter array. Index 0 is
  // level one, so [12, 0, 0, 4] gives "一级12 四级4".
  for (int i = 0; i < 9 && i < a.size(); ++i) {
    const qint64 n = static_cast<qint64>(a.at(i).toDouble());
    if (n > 0) parts << kLevels.mid(i, 1) + QStringLiteral("级") + QString::number(n);
  }
  return parts.isEmpty() ? QStringLiteral("无") : parts.join(' ');
}

QString date(const QJsonObject& s, int zone_offset_s) {
  const qint64 ms = static_cast<qint64>(s.value(QLatin1String("date_ms")).toDouble());
  // The offset is added to the instant and the sum printed as UTC, so the device's own zone plays
  // no part: 0 ms with an offset of 28800 reads 1970-01-01 08:00.
  return QDateTime::fromMSecsSinceEpoch(ms + qint64{zone_offset_s} * 1000, QTimeZone::utc())
      .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace

BundlePreviewView BundlePreviewView::build(const QJsonObject& current, const QJsonObject& bundle, int zone_offset_s) {
  BundlePreviewView v;
  v.title = QStringLiteral("导入存档");
  v.warning = QStringLiteral("确定后当前进度将先保存为备份，再整体替换为存档包中的进度");
  auto row = [&](QString label, QString a, QString b) { v.rows.push_back({std::move(label), std::move(a), std::move(b)}); };
  row(QString(), QStringLiteral("当前"), QStringLiteral("存档包"));
  row(QStringLiteral("境界"), current.value("realm").toString(), bundle.value("realm").toString());
  row(QStringLiteral("灵石"), stones(current, "lingshi"), stones(bundle, "lingshi"));
  row(QStringLiteral("已解封灵石"), stones(current, "open_lingshi"), stones(bundle, "open_lingshi"));
  row(QStringLiteral("功法"), whole(current, "gongfa"), whole(bundle, "gongfa"));
  row(QStringLiteral("符篆"), whole(current, "fuzhuan"), whole(bundle, "fuzhuan"));
  // A bundle made before summaries carried the path level says nothing of it, rather than 0.
  auto path = [](const QJsonObject& s) {
    return s.contains("path_level") ? whole(s, "path_level") : QStringLiteral("—");
  };
  // One summary with the key is enough for the row; the other side then shows a dash.
  if (current.contains("path_level") || bundle.contains("path_level"))
    row(QStringLiteral("仙途"), path(current), path(bundle));
  row(QStringLiteral("日期"), date(current, zone_offset_s), date(bundle, zone_offset_s));
  v.confirm_button = QStringLiteral("确定");
  v.cancel_button = QStringLiteral("取消");
  return v;
}

}  // namespace lingfu
