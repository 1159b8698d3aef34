#pragma once
#include <QString>

// The user's Documents folder, where the preferences file and the written PDFs live. The variable
// VELANTRO_DOCUMENTS points it elsewhere (tests, several installations on one account).
QString CarpetaDocumentos();
// Documents folder + name.
QString RutaDocumento(const QString& nombre);
