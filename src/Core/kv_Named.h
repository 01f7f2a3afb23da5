#pragma once

#include <string>

namespace Korvane
{
    class CDumpWriter;

    // Base of nearly every engine class: an object with a name.
    class CNamed
    {
    public:
        CNamed();
        explicit CNamed(const std::string& name);
        virtual ~CNamed();

        // Writes "Name = <name>".
        virtual void Dump(CDumpWriter& writer) const;

        const std::string& GetName() const { return m_Name; }
        void SetName(const std::string& name) { m_Name = name; }
        void SetName(const char* szName); // null gives the empty name
        // Compares ignoring case; false for null.
        bool HasName(const char* szName) const;

        static constexpr const char* NO_NAME = "_NONAME_";

    protected:
        std::string m_Name;
    };
}
