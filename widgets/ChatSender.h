#pragma once

#include <QString>

// Where the chat input sends its lines: the network session sends a text to
// the other players (refusing an empty one) and the game shows it in the own
// seat's balloon.
class IChatSender
{
public:
    virtual ~IChatSender() = default;
    // True when the text was sent.
    virtual bool SendChatText(const QString& text) = 0;
    // Shows a sent text in the own seat's balloon.
    virtual void ShowOwnChatText(const QString& text) = 0;
};
