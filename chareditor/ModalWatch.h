#pragma once

#include <functional>

class QWidget;

// Runs act on the next modal window that shows (not the one open now); a modal call made next (DoModal,
// exec) then returns once act has closed it. Acts queue up for nested modal windows. Screenshots and
// tests drive the editors' modal dialogs through it.
void WhenModal(std::function<void(QWidget*)> act);
