// The bevel: a windowless sunk or raised box, frame or line.
#pragma once

#include "toolkit/graphic_control.h"

namespace kv {

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* owner);

    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle value);

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    void Paint() override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

} // namespace kv
