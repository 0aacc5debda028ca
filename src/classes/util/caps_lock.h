#pragma once
// The keyboard's caps-lock state, for the login's warning. Read from the platform where it
// offers the indicator; elsewhere it reads as off.
namespace orx {

bool caps_lock_on();

}  // namespace orx
