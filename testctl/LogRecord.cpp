#include "LogRecord.h"
