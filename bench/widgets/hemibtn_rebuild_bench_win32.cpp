// RebuildImages under Wine with GDI: one 60 x 47 button with a glyph, and
// all 13 command buttons of both windows as their descriptions store them.
// Prints the median and the fastest of many runs; --smoke runs each once.
#include "toolkit/file_io.h"
#include "toolkit/form_description.h"
#include "toolkit/form_loader.h"
#include "widgets/hemibtn.h"
#include "widgets/hemibtn_shading.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <windows.h>

#include "bench/support/timing_win32.h"

namespace kv {
namespace {

using bench::Report;

// Depth-first: an object's descendants are added before the object itself; the pointers point into
// the caller's forms.
void CollectButtons(const FormObject& object, std::vector<const FormObject*>& buttons) {
    for (const FormObject& child : object.children)
        CollectButtons(child, buttons);
    if (object.className == "THemisphereButton")
        buttons.push_back(&object);
}

int Run(int runs) {
    TComponent owner(nullptr);
    const THandlerTable handlers;
    TFormReader reader(handlers);
    std::vector<FormObject> forms;
    for (const char* name : {"TfJatek", "TfData"}) {
        const std::string file = std::string(KAVORA_SOURCE_DIR) + "/forms/" + name + ".txt";
        // Both descriptions come from the source tree's forms directory, so the buttons are
        // measured as the program stores them.
        forms.push_back(ReadFormDescription(ReadWholeFile(file), file));
    }
    // These pointers refer into forms, which therefore must not grow or be reordered after this
    // point.
    std::vector<const FormObject*> stored;
    for (const FormObject& form : forms)
        CollectButtons(form, stored);

    std::vector<THemisphereButton*> buttons;
    for (const FormObject* object : stored) {
        // Each button is created with owner as its owner component.
        auto* b = new THemisphereButton(&owner);
        b->SetName(object->name);
        // Properties are applied between BeginLoading and EndLoading; names that start with "On"
        // are skipped because the handler table is empty, so no event handler could be resolved.
        b->BeginLoading();
        for (const FormProperty& p : object->properties)
            if (p.name.rfind("On", 0) != 0)
                b->ReadProperty(p, reader);
        b->EndLoading();
        buttons.push_back(b);
    }
    THemisphereButton* load = nullptr; // Játék: 60 x 47 with the ticket
    // The last button with this name is the one kept.
    for (THemisphereButton* b : buttons)
        if (b->Name() == "tbuttLoad")
            load = b;
    // Reports the button count and the measured button's size and glyph size before timing starts.
    std::printf("%zu buttons; single button %d x %d with a %d x %d glyph\n", buttons.size(),
                load->Width(), load->Height(), load->Glyph().Width(), load->Glyph().Height());

    Report("RebuildImages, one button", runs, [&] { load->RebuildImages(); });
    // The platform-free part alone: ring and face of the single button.
    hemi::Look look;
    // Mirrors the single button: 60 x 47, an unshaded 42 x 21 glyph and default-constructed
    // images, with no GDI calls.
    look.GlyphShaded = false;
    look.GlyphAssigned(42, 21);
    const hemi::Image glyph(42, 21), disc(60, 47);
    Report("shading only (ring and face, no GDI)", runs, [&] {
        const hemi::Geometry g = hemi::ComputeGeometry(60, 47, look);
        const hemi::Image ring = hemi::DrawRing(g.rings[0], 60, 47);
        const hemi::Face face = hemi::ShadeFace(g, look, &glyph, disc);
    });
    // One timed run rebuilds every collected button in turn.
    Report("RebuildImages, all 13 buttons", runs, [&] {
        for (THemisphereButton* b : buttons)
            b->RebuildImages();
    });
    return 0;
}

} // namespace
} // namespace kv

int main(int argc, char** argv) {
    // Smoke mode only when the first argument is exactly "--smoke": each measurement runs once
    // instead of 200 times.
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    try {
        return kv::Run(smoke ? 1 : 200);
    } catch (const kv::Exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
}
