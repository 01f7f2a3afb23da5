/*
 * Stores an object's name, which starts as NO_NAME rather than empty when none is given, so a dump
 * shows a visible placeholder for an object never named.
 */
#include "Core/kv_Named.h"

#include "Core/kv_DumpWriter.h"
#include "Core/kv_String.h"

namespace Korvane
{
    CNamed::CNamed() : m_Name(NO_NAME) {}

    CNamed::CNamed(const std::string& name) : m_Name(name) {}

    CNamed::~CNamed() = default;

    void CNamed::Dump(CDumpWriter& writer) const
    {
        writer.PrintLine("Name = %s", m_Name.c_str());
    }

    void CNamed::SetName(const char* szName)
    {
        AssignText(m_Name, szName);
    }

    bool CNamed::HasName(const char* szName) const
    {
        return EqualsNoCase(m_Name, szName);
    }
}
