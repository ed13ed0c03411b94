// The paint box: a windowless area that its OnPaint handler draws on Canvas().
#pragma once

#include "toolkit/graphic_control.h"

namespace kv {

class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* owner);

    // Runs with the canvas's font and brush colour set to the box's.
    TNotifyEvent OnPaint;

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    void Paint() override;
};

} // namespace kv
