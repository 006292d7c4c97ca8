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
-- The proposal of a new code reads only the codes of seven characters.
CREATE INDEX ClientiCodiceSette ON clienti (length(rtrim(Codice)), Codice);
-- The customer picker's filter: a prefix of each of these.
CREATE INDEX ClientiRagioneSociale ON clienti ([Ragione sociale]);
CREATE INDEX ClientiCognome ON clienti (Cognome);
CREATE INDEX ClientiNome ON clienti (Nome);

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
CREATE INDEX FornitoriCodiceSette ON fornitori (length(rtrim(Codice)), Codice);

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
-- The member picker lists the members by code.
CREATE INDEX SociCodice ON soci (Codice);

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
CREATE INDEX ArticoliCodiceSette ON articoli (length(rtrim(Codice)), Codice);
-- The article picker's filter: a prefix of each of these but the description,
-- which the description upgrade drops and adds again.
CREATE INDEX ArticoliCBarre ON articoli (CBarre);
CREATE INDEX ArticoliDescrizioneEstesa ON articoli ([Descrizione estesa]);

-- Price lists, and each list's markup and discount for an article.
CREATE TABLE listini (
    ID Counter PRIMARY KEY,
    Codice Text (15),
    Descrizione Text (255)
);
CREATE INDEX ListiniCodice ON listini (codice);
CREATE INDEX ListiniCodiceSette ON listini (length(rtrim(codice)), codice);

CREATE TABLE listiniarticoli (
    ID Counter PRIMARY KEY,
    codice Text (15),
    codicearticolo Text (15),
    ricarico Text (50),
    sconto Text (50),
    imponibile Text (50),
    prezzofinale Text (50)
);
CREATE INDEX ListiniArticoliArticolo ON listiniarticoli (codicearticolo);
CREATE INDEX ListiniArticoliListino ON listiniarticoli (codice);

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

-- Kept by the host: the events, and the members registered for each of them
-- (ide is the event's ID as text; Presente whether the member came).
CREATE TABLE calendarioeventi (
    ID Counter PRIMARY KEY,
    Descrizione Text (255),
    Luogo Text (255),
    [Data inizio] DateTime,
    [Data fine] DateTime
);
CREATE INDEX CalendarioEventiInizio ON calendarioeventi ([Data inizio]);

CREATE TABLE eventisoci (
    ID Counter PRIMARY KEY,
    ide Text (50),
    Cognome Text (255),
    Nome Text (255),
    Presente YesNo
);
-- Holds what the attendance counts, so that they read no row of the table.
CREATE INDEX EventiSociPresenza ON eventisoci (ide, Presente);
-- Sales documents of every kind: one row per document (header, totals,
-- notes, transport and status); an edited document is stored as a new row.
CREATE TABLE fatture (
    ID Counter PRIMARY KEY,
    Data DateTime,
    [Partita Iva] Text (50),
    [Codice fiscale] Text (50),
    [Tipo di documento] Text (50),
    Destinatario Memo,
    [Luogo di destinazione] Memo,
    NDOC Long,
    [Condizioni di pagamento] Text (255),
    Abi Text (255),
    CAB Text (255),
    BIC Text (255),
    IBAN Text (255),
    Banca Text (255),
    CC Text (255),
    sconti Text (50),
    [spese bancarie] Text (50),
    trasporto Text (50),
    importo Text (50),
    Totale Text (50),
    CodCliente Text (50),
    Annotazione Text (255),
    AnnotazioneEstesa Memo,
    AspettoEBeni Text (255),
    PesoLordo Text (255),
    Colli Text (255),
    Porto Text (255),
    TrasportoACuraDi Text (255),
    DataInizio Text (255),
    OraInizio Text (255),
    Vettore Text (255),
    Causale Text (255),
    Ritenuta Text (50),
    Emesso Text (50),
    Annullato Text (50),
    Pagato Text (50),
    Percentuale Text (255),
    Scaricato Text (50)
);
CREATE INDEX FattureTipoData ON fatture ([Tipo di documento], data, Destinatario);
-- The sales per customer read each customer's documents of a period.
CREATE INDEX FattureClienteData ON fatture (CodCliente, data);
-- A save looks for the same number in the same kind and year.
CREATE INDEX FattureTipoNumero ON fatture ([Tipo di documento], NDOC, data);

-- The lines of the documents, found by the number and year of their document
-- (ndoc) and its kind.
CREATE TABLE dettaglifatture (
    ID Counter PRIMARY KEY,
    Codice Text (255),
    Descrizione Text (255),
    UM Text (50),
    quantita Text (50),
    prezzo Text (50),
    sconto Text (50),
    importo Text (50),
    iva Text (50),
    ndoc Text (50),
    [tipo documento] Text (50),
    Upg Text (50)
);
CREATE INDEX DettagliFattureNdoc ON dettaglifatture (ndoc, [tipo documento]);

-- The last number used by each kind of document: a single row.
CREATE TABLE NumerazioneFatture (
    Fattura Text (50),
    DDT Text (50),
    Preventivo Text (50),
    [Fattura proforma] Text (50),
    [Ricevuta fiscale] Text (50),
    [Ordine a fornitore] Text (50)
);
INSERT INTO NumerazioneFatture (Fattura, DDT, Preventivo, [Fattura proforma], [Ricevuta fiscale], [Ordine a fornitore])
    VALUES ('0', '0', '0', '0', '0', '0');

-- Kept by the host: the payment terms that the documents offer.
CREATE TABLE modalitadipagamento (
    ID Counter PRIMARY KEY,
    codice Text (15),
    Descrizione Text (255)
);
INSERT INTO modalitadipagamento (codice, Descrizione) VALUES ('01', 'Rimessa diretta');
INSERT INTO modalitadipagamento (codice, Descrizione) VALUES ('02', 'Contrassegno');
INSERT INTO modalitadipagamento (codice, Descrizione) VALUES ('03', 'Bonifico bancario 30 gg d.f.');
INSERT INTO modalitadipagamento (codice, Descrizione) VALUES ('04', 'Bonifico bancario 60 gg d.f.');
INSERT INTO modalitadipagamento (codice, Descrizione) VALUES ('05', 'Ri.Ba. 30 gg d.f.f.m.');
INSERT INTO modalitadipagamento (codice, Descrizione) VALUES ('06', 'Ri.Ba. 60 gg d.f.f.m.');
INSERT INTO modalitadipagamento (codice, Descrizione) VALUES ('07', 'Assegno bancario');
-- The staff: the customer card without a group.
CREATE TABLE Collaboratori (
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
    note Memo
);
CREATE INDEX CollaboratoriCodice ON Collaboratori (Codice);
CREATE INDEX CollaboratoriCodiceSette ON Collaboratori (length(rtrim(Codice)), Codice);
CREATE INDEX CollaboratoriRagioneSociale ON Collaboratori ([Ragione sociale]);
CREATE INDEX CollaboratoriCognome ON Collaboratori (Cognome);
CREATE INDEX CollaboratoriNome ON Collaboratori (Nome);

-- Services sold by the hour: Prezzo is the hourly cost, Iva the rate's text
-- from aliquoteiva. Upg marks a table whose description is already widened.
CREATE TABLE Prestazioni (
    ID Counter PRIMARY KEY,
    Codice Text (15),
    Descrizione Text (255),
    Prezzo Text (50),
    Iva Text (50),
    note Memo,
    psconto Text (50),
    Upg Text (50)
);
CREATE INDEX PrestazioniCodice ON Prestazioni (Codice);
CREATE INDEX PrestazioniCodiceSette ON Prestazioni (length(rtrim(Codice)), Codice);

-- Rates, and each rate's markup and discount for a service, with the net and
-- gross prices the rates window worked out.
CREATE TABLE tariffe (
    ID Counter PRIMARY KEY,
    Codice Text (15),
    Descrizione Text (255)
);
CREATE INDEX TariffeCodice ON tariffe (Codice);
CREATE INDEX TariffeCodiceSette ON tariffe (length(rtrim(Codice)), Codice);

CREATE TABLE tariffeprestazioni (
    ID Counter PRIMARY KEY,
    codice Text (15),
    codicearticolo Text (15),
    ricarico Text (50),
    sconto Text (50),
    imponibile Text (50),
    prezzofinale Text (50)
);
CREATE INDEX TariffePrestazioniCodice ON tariffeprestazioni (codice);
CREATE INDEX TariffePrestazioniPrestazione ON tariffeprestazioni (codicearticolo);

-- Warehouse movements: loads and unloads of articles. The reason begins with
-- "(Carico) " or "(Scarico) "; the lists page through (codice, ID).
CREATE TABLE MagazzinoC (
    ID Counter PRIMARY KEY,
    data DateTime,
    causale Text (255),
    codice Text (15),
    descrizione Text (255),
    [quantità] Text (50),
    [costo di acquisto] Text (50),
    imponibile Text (50),
    iva Text (50),
    [codice listino] Text (50)
);
-- The list's page in the list's order with the columns it shows, so that a
-- page is read from the index alone, not from rows spread over the table.
CREATE INDEX MagazzinoCCodice ON MagazzinoC (codice, ID, data, causale, [quantità], [codice listino]);

-- Kept by the host: the reasons of the warehouse movements.
CREATE TABLE CausaliDiMagazzino (
    ID Counter PRIMARY KEY,
    CaricoScarico Text (50),
    Descrizione Text (255)
);
INSERT INTO CausaliDiMagazzino (CaricoScarico, Descrizione) VALUES ('Carico', 'Acquisto da fornitore');
INSERT INTO CausaliDiMagazzino (CaricoScarico, Descrizione) VALUES ('Carico', 'Reso da cliente');
INSERT INTO CausaliDiMagazzino (CaricoScarico, Descrizione) VALUES ('Carico', 'Rettifica inventario');
INSERT INTO CausaliDiMagazzino (CaricoScarico, Descrizione) VALUES ('Scarico', 'Vendita');
INSERT INTO CausaliDiMagazzino (CaricoScarico, Descrizione) VALUES ('Scarico', 'Reso a fornitore');
INSERT INTO CausaliDiMagazzino (CaricoScarico, Descrizione) VALUES ('Scarico', 'Rettifica inventario');

-- Named label-sheet geometries of the label dialog: lengths in centimetres,
-- stored as the dialog shows them (decimal comma, no unit). "passo verticale"
-- is the gap between the columns, "passo orrizzontale" between the rows.
CREATE TABLE etichette (
    ID Counter PRIMARY KEY,
    Descrizione Text (45),
    altezza Text (50),
    larghezza Text (50),
    [passo verticale] Text (50),
    [passo orrizzontale] Text (50),
    [margine superiore] Text (50),
    [margine laterale] Text (50)
);
INSERT INTO etichette (Descrizione, altezza, larghezza, [passo verticale], [passo orrizzontale], [margine superiore], [margine laterale]) VALUES ('A4 2 x 7, 99,1 x 38,1 mm', '3,81', '9,91', '0,25', '0', '1,51', '0,47');
INSERT INTO etichette (Descrizione, altezza, larghezza, [passo verticale], [passo orrizzontale], [margine superiore], [margine laterale]) VALUES ('A4 3 x 7, 63,5 x 38,1 mm', '3,81', '6,35', '0,25', '0', '1,51', '0,72');
INSERT INTO etichette (Descrizione, altezza, larghezza, [passo verticale], [passo orrizzontale], [margine superiore], [margine laterale]) VALUES ('A4 3 x 8, 70 x 37 mm', '3,7', '7', '0', '0', '0,05', '0');
INSERT INTO etichette (Descrizione, altezza, larghezza, [passo verticale], [passo orrizzontale], [margine superiore], [margine laterale]) VALUES ('A4 4 x 10, 48,5 x 25,4 mm', '2,54', '4,85', '0', '0', '2,15', '0,8');

-- The business's own record: one row, which the host makes when it is missing;
-- the company window only updates it.
CREATE TABLE Azienda (
    ID Counter PRIMARY KEY,
    [Ragione sociale] Text (255),
    titolare Text (255),
    Indirizzo Text (255),
    ncivico Text (255),
    cap Text (255),
    comune Text (255),
    Nazione Text (255),
    Telefono Text (255),
    Telefono2 Text (255),
    Fax Text (255),
    Cellulare Text (255),
    [E-mail] Text (255),
    [Pagina Web] Text (255),
    [Codice fiscale] Text (255),
    [Partita iva] Text (255),
    [numero iscrizione tribunale] Text (255),
    [tribunale di] Text (255),
    [numero di iscrizione alla cciaa] Text (255),
    [capitale sociale] Text (255),
    [logo aziendale] Text (255)
);

-- Kept by the host: print layouts. A layout is the rows of one Descrizione,
-- each placing one element (Campo); left and width in percent of the page
-- width, top and height in percent of 29.7 cm.
CREATE TABLE stampa (
    ID Counter PRIMARY KEY,
    documento Text (255),
    Descrizione Text (255),
    Campo Text (50),
    [left] Text (50),
    [top] Text (50),
    [width] Text (50),
    [height] Text (50)
);
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'Logo', '4', '2', '18', '6');
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'RagioneSociale', '25', '2,5', '70', '');
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'Indirizzo', '25', '3,8', '70', '');
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'NCivico', '25', '5', '10', '');
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'Nazione', '36', '5', '40', '');
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'Telefono', '25', '6,2', '30', '');
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'Fax', '56', '6,2', '30', '');
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'PartitaIva', '4', '94', '28', '');
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'CodiceFiscale', '34', '94', '28', '');
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'CapitaleSociale', '64', '94', '32', '');
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES ('Carta intestata', 'Intestazione classica', 'CCIAA', '4', '95,5', '60', '');
-- The jobs register: a job is found by its code ("LA" and five digits when
-- proposed); amounts are kept as the texts the window shows.
CREATE TABLE Lavori (
    ID Counter PRIMARY KEY,
    codice Text (15),
    data DateTime,
    [data intervento] DateTime,
    Descrizione Text (255),
    cliente Text (255),
    collaboratore Text (255),
    preventivo Text (50),
    acconto Text (50),
    [importo intervento] Text (50),
    ricarico Text (50),
    [totale intervento] Text (50),
    spese Text (50),
    [netto da pagare] Text (50),
    note Memo,
    Stato Text (50)
);
CREATE INDEX LavoriCodice ON Lavori (codice);
CREATE INDEX LavoriCodiceSette ON Lavori (length(rtrim(codice)), codice);
