#include "SerialWorker.h"
