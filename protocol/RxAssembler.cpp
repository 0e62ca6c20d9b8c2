#include "RxAssembler.h"
