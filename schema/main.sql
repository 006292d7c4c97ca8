-- The main database (telvano.mdb), written in the suite's own SQL dialect and
-- run through platform/jet, so types read as the windows know them: Text and
-- Memo are texts compared without regard to case, Counter is the record
-- number the database assigns, DateTime and YesNo keep dates and yes/no values.
-- Every value column is a text: the windows store numbers as the texts they show.
--
-- To extend: append a CREATE TABLE and the statements that fill or index it
-- (INSERT INTO / CREATE INDEX … ON that table). The host adds a table that an
-- existing database lacks, together with those statements, at its next start.

-- Record locks taken by the host: the key is the table name followed by the record's id.
CREATE TABLE ID (
    Lock Text (255),
    UserName Text (255),
    [Date] Text (255)
);
CREATE INDEX IdLock ON ID (Lock);

CREATE TABLE clienti (
    ID Counter PRIMARY KEY,
    Codice Text (15),
    [Ragione sociale] Text (255),
    Cognome Text (255),
    Nome Text (255),
    Indirizzo Text (255),
    [Numero civico] Text (50),
    cap Text (50),
    località Text (255),
    Nazione Text (255),
    telefono Text (255),
    fax Text (255),
    cellulare Text (255),
    [e-mail] Text (255),
    [Pagina web] Text (255),
    [Codice fiscale] Text (50),
    [Partita Iva] Text (50),
    immagine Text (255),
    note Memo,
    gruppo Text (255)
);
CREATE INDEX ClientiCodice ON clienti (Codice);

CREATE TABLE fornitori (
    ID Counter PRIMARY KEY,
    Codice Text (15),
    [Ragione sociale] Text (255),
    Cognome Text (255),
    Nome Text (255),
    Indirizzo Text (255),
    [Numero civico] Text (50),
    cap Text (50),
    località Text (255),
    Nazione Text (255),
    telefono Text (255),
    fax Text (255),
    cellulare Text (255),
    [e-mail] Text (255),
    [Pagina web] Text (255),
    [Codice fiscale] Text (50),
    [Partita Iva] Text (50),
    immagine Text (255),
    note Memo,
    gruppo Text (255)
);
CREATE INDEX FornitoriCodice ON fornitori (Codice);

-- Kept by the host: categories of members, customers, suppliers and articles
-- ('Clienti', 'Fornitori', 'Articoli' or '0' for members).
CREATE TABLE [categorie soci] (
    ID Counter PRIMARY KEY,
    ClienteFornitore Text (50),
    Descrizione Text (255)
);
INSERT INTO [categorie soci] (ClienteFornitore, Descrizione) VALUES ('Clienti', 'Privati');
INSERT INTO [categorie soci] (ClienteFornitore, Descrizione) VALUES ('Clienti', 'Aziende');
INSERT INTO [categorie soci] (ClienteFornitore, Descrizione) VALUES ('Clienti', 'Enti pubblici');
INSERT INTO [categorie soci] (ClienteFornitore, Descrizione) VALUES ('Fornitori', 'Materie prime');
INSERT INTO [categorie soci] (ClienteFornitore, Descrizione) VALUES ('Fornitori', 'Servizi');
INSERT INTO [categorie soci] (ClienteFornitore, Descrizione) VALUES ('Articoli', 'Ferramenta');
INSERT INTO [categorie soci] (ClienteFornitore, Descrizione) VALUES ('Articoli', 'Materiale elettrico');
INSERT INTO [categorie soci] (ClienteFornitore, Descrizione) VALUES ('Articoli', 'Cancelleria');
INSERT INTO [categorie soci] (ClienteFornitore, Descrizione) VALUES ('0', 'Soci ordinari');
INSERT INTO [categorie soci] (ClienteFornitore, Descrizione) VALUES ('0', 'Soci sostenitori');

-- Kept by the host: the members. [fino al] is the end of the membership,
-- tesserato is '1' for a card holder.
CREATE TABLE soci (
    ID Counter PRIMARY KEY,
    Codice Text (15),
    Nome Text (255),
    Cognome Text (255),
    [codice fiscale] Text (50),
    [partita iva] Text (50),
    categoria Text (255),
    [fino al] DateTime,
    tesserato Text (10)
);

CREATE TABLE articoli (
    ID Counter PRIMARY KEY,
    Codice Text (15),
    CBarre Text (50),
    fornitore Text (255),
    Modello Text (255),
    Descrizione Text (255),
    [Descrizione estesa] Text (255),
    [Scorta minima] Text (50),
    [Scorta massima] Text (50),
    riordino Text (50),
    giacenza Text (50),
    [Costo base] Text (50),
    [costo altri elementi] Text (50),
    [descrizione altri elementi] Memo,
    note Memo,
    immagine Text (255),
    UM Text (50),
    Iva Text (50),
    imponibile Text (50),
    psconto Text (50),
    Upg Text (50)
);
CREATE INDEX ArticoliCodice ON articoli (Codice);

-- Price lists, and each list's markup and discount for an article.
CREATE TABLE listini (
    ID Counter PRIMARY KEY,
    codice Text (15),
    Descrizione Text (255)
);
CREATE INDEX ListiniCodice ON listini (codice);

CREATE TABLE listiniarticoli (
    ID Counter PRIMARY KEY,
    codice Text (15),
    codicearticolo Text (15),
    ricarico Text (50),
    sconto Text (50)
);
CREATE INDEX ListiniArticoliArticolo ON listiniarticoli (codicearticolo);

-- Kept by the host: the VAT rates.
CREATE TABLE aliquoteiva (
    ID Counter PRIMARY KEY,
    Descrizione Text (255),
    Iva Text (50)
);
INSERT INTO aliquoteiva (Descrizione, Iva) VALUES ('Iva 22%', '22');
INSERT INTO aliquoteiva (Descrizione, Iva) VALUES ('Iva 10%', '10');
INSERT INTO aliquoteiva (Descrizione, Iva) VALUES ('Iva 5%', '5');
INSERT INTO aliquoteiva (Descrizione, Iva) VALUES ('Iva 4%', '4');
INSERT INTO aliquoteiva (Descrizione, Iva) VALUES ('Esente art. 10', '0');
