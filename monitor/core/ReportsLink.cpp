/*
 * Holds the one ReportsLink the main window calls; null until registered.
 */
#include "monitor/core/ReportsLink.h"

ReportsLink* reportsLink = nullptr;
