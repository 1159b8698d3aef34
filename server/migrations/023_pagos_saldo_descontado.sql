-- What a payment on account took off its document's balance. It is the applied amount, unless the
-- payment settled the document: then it is the whole balance it found, which may differ from the applied
-- amount by the cent the settling writes off. A cancelled payment gives back exactly this. Payments stored
-- before it have none, and give back their applied amount as before.
ALTER TABLE PagosRemision ADD COLUMN saldoDescontado REAL;
ALTER TABLE PagosOrdenCompra ADD COLUMN saldoDescontado REAL;
