// SPDX-License-Identifier: MIT
#include "binding.h"

#include <stdexcept>
#include <string>

namespace core {

void bindEvent(std::string_view form, std::string_view component, std::string_view event,
               std::string_view handler, const EventBinding& binding) {
    // This lambda always throws, so each check below is reached only when the ones before it have
    // passed.
    const auto raise = [](const std::string& text) { throw std::runtime_error(text); };
    if (!binding.eventExists)
        raise(std::string(component) + " has no event " + std::string(event));
    if (!binding.handlerExists)
        raise(std::string(form) + " has no method " + std::string(handler));
    // An empty bind counts as a misfit: calling it would throw std::bad_function_call instead of
    // the text that names the form, handler, component and event.
    if (!binding.bind || !binding.bind())
        raise(std::string(form) + "." + std::string(handler) + " does not fit " +
              std::string(component) + "." + std::string(event));
}

void raiseMissingLink(std::string_view component, std::string_view link, std::string_view target) {
    throw std::runtime_error(std::string(component) + "." + std::string(link) + ": no component " +
                             std::string(target));
}

}  // namespace core
