#include "platform/error/TfError.h"
