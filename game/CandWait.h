#pragma once

#include "rules/DahaiCandList.h"
#include "rules/SeatCtrlWait.h"

#include <cstddef>

// The waiting hand that a discard candidate leaves, as the seat's candidate
// list keeps it: a waiting controller whose flat state has the controller's
// fixed size.
class CCandWait final : public CSeatCtrlWait
{
public:
    static constexpr std::size_t kStateFlatSize = CSeatCtrlWait::kFlatSize;

    using CSeatCtrlWait::CSeatCtrlWait;
};

using CSeatCandList = CDahaiCandList<CCandWait>;
