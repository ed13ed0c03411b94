/*
 * Calls the registration function of each component and picture class that the form descriptions
 * name, so that the linker keeps every one of those units in the program.
 */
#include "app/form_classes.h"

#include "dragdrop/drop_source.h"
#include "imaging/adv_image.h"
#include "imaging/jpeg_image.h"
#include "imaging/rn_gif_image.h"
#include "playdata/encode.h"
#include "web/httpget.h"
#include "web/web_image.h"
#include "widgets/hemibtn.h"

namespace kv {

void RegisterFormClasses() {
    RegisterHemisphereButton();
    RegisterAdvImage();
    RegisterGIFImage();
    RegisterJPEGImage();
    RegisterWebImage();
    RegisterHTTPGet();
    RegisterDropTextSource();
    RegisterEncode();
}

} // namespace kv
