/*
 * Defines the PrintCommands object, which has static storage and lives until exit.
 */
#include "document/layout/PrintCommands.h"

TPrintCommands PrintCommands;
