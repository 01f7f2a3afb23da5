#pragma once

namespace Korvane
{
    // An event method resolves the names it refers to once the events section
    // it came from has been read (when its scene links its events).
    class IEventLinkable
    {
    public:
        virtual ~IEventLinkable() = default;
        virtual void Link() = 0;
    };
}
