#pragma once

#include <functional>

class QWidget;

// Runs act on the next modal window that shows (not the one open now); a modal call made next (DoModal,
// exec) then returns once act has closed it. Acts queue up for nested modal windows. Screenshots and
// tests drive the editors' modal dialogs through it.
void WhenModal(std::function<void(QWidget*)> act);

// Drops every act still waiting for its modal window, so that none answers a window opened later for
// something else; the number dropped.
int EndModalWatches();
