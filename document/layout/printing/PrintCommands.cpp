/*
 * Holds the program's single command table, its callbacks empty until assigned.
 */
#include "document/layout/printing/PrintCommands.h"

TPrintCommands PrintCommands;
