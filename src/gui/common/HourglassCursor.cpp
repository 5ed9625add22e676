/*
 * Pushes the wait cursor onto Qt's override-cursor stack for the object's lifetime and pops it on
 * destruction.
 */
#include "gui/common/HourglassCursor.h"

#include <QApplication>

namespace velor {

HourglassCursor::HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

HourglassCursor::~HourglassCursor() { QApplication::restoreOverrideCursor(); }

} // namespace velor
