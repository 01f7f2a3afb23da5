#include "Application/kv_TransformDiagnosticTool.h"

namespace Korvane
{
    namespace
    {
        // Built before the program starts and gone at exit.
        CTransformDiagnosticTool g_TransformDiagnosticTool;
    }

    CTransformDiagnosticTool& GetTransformDiagnosticTool()
    {
        return g_TransformDiagnosticTool;
    }
}
