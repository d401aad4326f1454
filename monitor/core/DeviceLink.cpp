/*
 * Defines the two link pointers, which stay null until each side registers itself.
 */
#include "monitor/core/DeviceLink.h"

DeviceLink* deviceLink = nullptr;
MainWindowLink* mainWindowLink = nullptr;
