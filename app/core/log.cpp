/*
 * Defines the "vantrel" logging category that the header declares.
 */
#include "app/core/log.h"

Q_LOGGING_CATEGORY(vantrelLog, "vantrel")
