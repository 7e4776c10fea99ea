// SPDX-License-Identifier: MIT
// Binding a stored window definition by name: its events ("OnClick" = "Button1Click") to the
// form's published handlers, and its links ("DirList" = "DirectoryListBox1") to components.
// One rule and one set of texts for every platform's forms.
#pragma once

#include <functional>
#include <string_view>

namespace core {

// What a form knows of one stored event binding.
struct EventBinding {
    bool eventExists = false;    // the component raises an event of that name
    bool handlerExists = false;  // the form publishes a handler of that name
    // Binds the handler to the event; false when the handler does not fit the event.
    std::function<bool()> bind;
};

// Binds one stored event, checking in turn that the component has the event, that the form
// has the handler and that the handler fits; raises std::runtime_error naming what is missing
// ("Button1 has no event OnClick", "Form1 has no method Button1Click",
// "Form1.FormCloseQuery does not fit Button1.OnClick").
void bindEvent(std::string_view form, std::string_view component, std::string_view event,
               std::string_view handler, const EventBinding& binding);

// Raises std::runtime_error for a stored link that names no component of the right kind
// ("DriveComboBox1.DirList: no component DirectoryListBox9").
[[noreturn]] void raiseMissingLink(std::string_view component, std::string_view link,
                                   std::string_view target);

}  // namespace core
