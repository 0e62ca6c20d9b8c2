#include "Requests.h"
