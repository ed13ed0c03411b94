// Both windows of the program as start-up makes and connects them.
#pragma once

#include "app/form_classes.h"
#include "app/jatek.h"
#include "playdata/lotto_form.h"
#include "toolkit/application.h"

#include <gtest/gtest.h>

namespace kv::test {

class ConnectedWindows : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFormClasses();
        app.SetTitle("Pelmora");
        jatek = app.CreateForm<TfJatek>();
        data = app.CreateForm<TfData>();
        jatek->SetDataWindow(data);
        data->SetHost(jatek);
    }

    TApplication app;
    TfJatek* jatek = nullptr;
    TfData* data = nullptr;
};

} // namespace kv::test
