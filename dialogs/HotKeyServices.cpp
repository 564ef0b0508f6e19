/*
 * Hands every caller the same hook table, created on first use.
 */
#include "dialogs/HotKeyServices.h"

THotKeyServices& HotKeyServices() {
    static THotKeyServices services;
    return services;
}
