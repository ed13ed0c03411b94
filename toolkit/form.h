// Forms: top-level windows made from their form description. A form class
// registers its handlers by name, loads its description (compiled into the
// program as a resource named after the class), binds typed pointers to the
// components by name and then raises OnCreate:
//
//   TfJatek::TfJatek(TComponent* owner) : TForm(owner) {
//       AddHandler("FormCreate", &TfJatek::FormCreate);
//       LoadFromResource("TfJatek");
//       Bind(Panel1, "Panel1");
//       DoCreate();
//   }
//   TfJatek::~TfJatek() { DoDestroy(); }
//
// The form is designed at PixelsPerInch and, when Scaled, is scaled to the
// screen's while it is read (bounds and fonts, in the loading state).
#pragma once

#include "toolkit/errors.h"
#include "toolkit/form_description.h"
#include "toolkit/form_loader.h"
#include "toolkit/win_control.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

#include <windows.h>

namespace kv {

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    // Takes effect when the window is made.
    void SetBorderStyle(TFormBorderStyle value) { borderStyle_ = value; }
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    // The pixels per inch the form was designed at; after loading, the
    // screen's when the form was scaled.
    int PixelsPerInch() const { return pixelsPerInch_; }
    bool Scaled() const { return scaled_; }

    // Sets the outer size so that the client area gets this size.
    void SetClientWidth(int value);
    void SetClientHeight(int value);

    // Shows the form (OnShow runs first, then it is placed and appears).
    void Show();
    void Hide();
    // Shows the form with every other window of the application disabled
    // and runs the messages until ModalResult is set; then closes it through
    // CloseQuery and OnClose (which may keep it open) and returns the result.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }
    // Asks OnCloseQuery; when allowed, OnClose decides: hide the form, or
    // for the application's main form end the program. A modal form ends its
    // modal loop with mrCancel.
    void Close();
    // OnCloseQuery's answer (true when unassigned).
    bool CloseQuery();

    // The control that has (or last had) the keyboard focus on the form.
    TWinControl* ActiveControl() const { return activeControl_; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnDestroy;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

    // Hint tools (tooltips) of the form's controls: a control has one while
    // it is visible, shows hints and has a hint, kept at its bounds. The
    // tooltip window comes when the pointer first moves over the form: the
    // window `wnd` of the form got WM_MOUSEMOVE with `wp` and `lp`.
    void SyncHintTool(TControl& control);
    void HintWindowNeeded(HWND wnd, WPARAM wp, LPARAM lp);
    // A control leaves the form: its hint tool goes, and it is no longer the
    // active control.
    void ControlRemoved(TControl& control);

protected:
    // Reads the description of the form class `className` from the
    // program's resources (see LoadFromDescription).
    void LoadFromResource(const std::string& className);
    // Creates the components of a description whose root is of the class
    // `className` (also the form's window class), scales the form to the
    // screen and lays it out. Its window is made when the form is first shown
    // or its handle is needed: a window the user may never open costs the
    // start-up nothing.
    void LoadFromDescription(const std::string& className, const FormObject& tree,
                             const std::string& fileName);

    // Registers a member function as the handler `name` of the description.
    template <class C, class... A>
    void AddHandler(const std::string& name, void (C::*method)(A...)) {
        C* self = static_cast<C*>(this);
        handlers_.Add(name, std::function<void(A...)>([self, method](A... args) {
                          (self->*method)(std::forward<A>(args)...);
                      }));
    }
    // The handlers by name, for a handler that is not a member function.
    THandlerTable& Handlers() { return handlers_; }
    // Points `field` at the component `name`, which must be of its class.
    template <class T> void Bind(T*& field, const std::string& name) {
        field = dynamic_cast<T*>(FindComponent(name));
        if (!field)
            throw EReadError(Format("%s: component %s of the expected class not found",
                                    className_.c_str(), name.c_str()));
    }
    // Raise OnCreate / OnDestroy; the derived class calls them at the end of
    // its constructor and at the start of its destructor.
    void DoCreate();
    void DoDestroy();

    const char* ClassName() const override { return className_.c_str(); }
    void MakeCreateParams(CreateParams& params) override;
    void WindowCreated() override;
    void VisibleChanged() override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void ChangeScale(int m, int d) override;
    void Loaded() override;

private:
    friend class TWinControl;

    void DoShow();
    void CloseModal();
    void PlaceOnScreen();
    void ScaleToScreen();
    // Outer size less client size, for the window this form has or will have.
    SIZE FrameSize();
    void DropHintTool(TControl& control);

    std::string className_ = "TForm";
    THandlerTable handlers_;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    int pixelsPerInch_;
    bool scaled_ = true;
    int clientWidth_ = 0; // as read, until the form is laid out
    int clientHeight_ = 0;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    TWinControl* activeControl_ = nullptr;
    HWND tooltip_ = nullptr;
    // Where each control's hint tool lives: (window, tool id).
    std::map<TControl*, std::pair<HWND, UINT_PTR>> hintTools_;
};

// The text of the form description resource `name` (RCDATA), as compiled
// into the program; EReadError when there is none.
std::string FormResourceText(const std::string& name);

// Registers the toolkit's control classes for form loading (once).
void RegisterStandardClasses();

} // namespace kv
