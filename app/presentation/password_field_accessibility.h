#pragma once

namespace corvantix {

// Makes every password field (a Qt Quick text input whose echo mode hides
// what is typed, or marked `Accessible.passwordEdit`) tell an accessibility
// client what the screen shows — the mask — instead of the text itself,
// with its name (`Accessible.name`, or for a password field, whose name Qt
// keeps to itself, the field's `accessibleLabel` property) and the password
// state.
// Qt's own accessible text fields hand any client their `text`, which for a
// password is the password. Once per process, before the first window.
void installPasswordFieldAccessibility();

}  // namespace corvantix
