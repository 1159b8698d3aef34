-- Tokens of retry-safe documents. Every store of a document writes, in its own transaction, the token
-- the till made for that document; when the answer to the store never comes, the till asks whether its
-- token is here and shows the stored document instead of storing it a second time.

CREATE TABLE TokensDocumentos (
    empresaID INTEGER NOT NULL,
    token TEXT NOT NULL,
    tipoDocumento TEXT NOT NULL,
    folio INTEGER,
    fecha TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    PRIMARY KEY (empresaID, token)
) WITHOUT ROWID;
