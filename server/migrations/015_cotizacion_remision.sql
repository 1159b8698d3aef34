-- A quote charged by a sale keeps that sales note's folio, so the quote picker can hide it and loading it
-- again is refused; null or 0 while it is not sold.
ALTER TABLE Cotizacion ADD COLUMN remision INTEGER;
