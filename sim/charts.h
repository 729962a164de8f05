#pragma once
#include <QString>
#include <QStringList>

#include "simulator.h"

namespace lingfu::sim {

// Line charts of a run over its hours, drawn with QPainter: realm.png, energy.png, stones.png,
// goods.png in `dir` (made when missing). Needs a QGuiApplication (fonts). The files written;
// empty, with `error` set, when the directory or a file cannot be written.
QStringList write_charts(const Result& r, const QString& dir, QString* error);

}  // namespace lingfu::sim
