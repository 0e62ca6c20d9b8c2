#include "SerialTrace.h"

#ifdef QT_DEBUG
Q_LOGGING_CATEGORY(lcSerialTrace, "corvane.serial", QtDebugMsg)
#else
Q_LOGGING_CATEGORY(lcSerialTrace, "corvane.serial", QtInfoMsg)
#endif
