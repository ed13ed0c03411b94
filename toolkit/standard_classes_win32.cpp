/*
 * Registers nine component classes under their class names, so that form loading can create them
 * by name. Every call after the first does nothing.
 */
#include "toolkit/bevel.h"
#include "toolkit/class_registry.h"
#include "toolkit/edit.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/paint_box.h"
#include "toolkit/panel.h"
#include "toolkit/scroll_box.h"
#include "toolkit/timer.h"

namespace kv {

void RegisterStandardClasses() {
    // A function-local static is initialised only once, and C++ makes that initialisation
    // thread-safe, so repeated or concurrent calls register each class a single time.
    static const bool registered = [] {
        RegisterComponentClass<TPanel>("TPanel");
        RegisterComponentClass<TEdit>("TEdit");
        RegisterComponentClass<TScrollBox>("TScrollBox");
        RegisterComponentClass<TLabel>("TLabel");
        RegisterComponentClass<TBevel>("TBevel");
        RegisterComponentClass<TPaintBox>("TPaintBox");
        RegisterComponentClass<TTimer>("TTimer");
        RegisterComponentClass<TOpenDialog>("TOpenDialog");
        RegisterComponentClass<TSaveDialog>("TSaveDialog");
        return true;
    }();
    (void)registered;
}

} // namespace kv
