/*
 * Registers the behaviour without listed methods and supplies the do-nothing CopyFrom default.
 */
#include "framework/input/qz_button_data.h"

HOST_METHODS(QZButtonData)

void QZButtonData::CopyFrom(const QZButtonData&) {}
