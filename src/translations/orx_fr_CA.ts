<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA">
<context>
    <name>orx</name>
    <message>
        <source>No map</source>
        <translation>Aucune correspondance</translation>
    </message>
    <message>
        <source>Approximate</source>
        <translation>Approximative</translation>
    </message>
    <message>
        <source>Identical</source>
        <translation>Identique</translation>
    </message>
    <message>
        <source>combination: scenario %1, choice %2</source>
        <translation>combinaison : scénario %1, choix %2</translation>
    </message>
    <message>
        <source>Description not available</source>
        <translation>Description non disponible</translation>
    </message>
    <message>
        <source>No Provider</source>
        <translation>Aucun intervenant</translation>
    </message>
    <message>
        <source>&lt;no provider&gt;</source>
        <translation>&lt;aucun intervenant&gt;</translation>
    </message>
    <message>
        <source>Cannot open sysinfo</source>
        <translation>Impossible d&apos;ouvrir sysinfo</translation>
    </message>
    <message>
        <source>No match found.</source>
        <translation>Aucune correspondance trouvée.</translation>
    </message>
    <message>
        <source>GetRecord - Record not found.</source>
        <translation>GetRecord - Enregistrement introuvable.</translation>
    </message>
    <message>
        <source>There is no conversion work list in %1; the conversion has not been prepared yet.</source>
        <translation>Il n&apos;y a aucune liste de travail de conversion dans %1; la conversion n&apos;a pas encore été préparée.</translation>
    </message>
    <message>
        <source>Cannot read the conversion work list: %1</source>
        <translation>Impossible de lire la liste de travail de conversion : %1</translation>
    </message>
    <message>
        <source>The conversion work list in %1 is empty; the conversion has not been prepared yet, or found nothing to convert.</source>
        <translation>La liste de travail de conversion dans %1 est vide; la conversion n&apos;a pas encore été préparée, ou elle n&apos;a rien trouvé à convertir.</translation>
    </message>
    <message>
        <source>open</source>
        <translation>ouvert</translation>
    </message>
    <message>
        <source>ended</source>
        <translation>clos</translation>
    </message>
    <message>
        <source>converted to %1</source>
        <translation>converti en %1</translation>
    </message>
    <message>
        <source>The diagnosis %1 is no longer on the patient&apos;s treatment plan; it may have been removed at another workstation.
Nothing was changed.</source>
        <translation>Le diagnostic %1 ne figure plus au plan de traitement du patient; il a peut-être été retiré à un autre poste de travail.
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The treatment plan could not be changed: %1
Nothing was changed.</source>
        <translation>Le plan de traitement n&apos;a pas pu être modifié : %1
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The work list cannot be read: %1</source>
        <translation>Impossible de lire la liste de travail : %1</translation>
    </message>
    <message>
        <source>The work list no longer holds the diagnosis %1.
Nothing was changed.</source>
        <translation>La liste de travail ne contient plus le diagnostic %1.
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The diagnosis %1 was changed at another workstation: it is now %2.
Nothing was changed here; the screen shows its current state.</source>
        <translation>Le diagnostic %1 a été modifié à un autre poste de travail : il est maintenant %2.
Rien n&apos;a été modifié ici; l&apos;écran montre son état actuel.</translation>
    </message>
    <message>
        <source>The work list could not be changed: %1
Nothing was changed.</source>
        <translation>La liste de travail n&apos;a pas pu être modifiée : %1
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The diagnosis %1 was changed at another workstation.
Nothing was changed.</source>
        <translation>Le diagnostic %1 a été modifié à un autre poste de travail.
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The database cannot be changed now: %1</source>
        <translation>La base de données ne peut pas être modifiée pour le moment : %1</translation>
    </message>
    <message>
        <source>The new diagnosis could not be added: %1
Nothing was changed.</source>
        <translation>Le nouveau diagnostic n&apos;a pas pu être ajouté : %1
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The change could not be stored: %1</source>
        <translation>La modification n&apos;a pas pu être enregistrée : %1</translation>
    </message>
    <message>
        <source>The added diagnosis could not be removed: %1
Nothing was changed.</source>
        <translation>Le diagnostic ajouté n&apos;a pas pu être retiré : %1
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>Patient %1 could not be reserved for this workstation: %2</source>
        <translation>Le patient %1 n&apos;a pas pu être réservé pour ce poste de travail : %2</translation>
    </message>
    <message>
        <source>the practice database is not open.</source>
        <translation>la base de données de la clinique n&apos;est pas ouverte.</translation>
    </message>
    <message>
        <source>another workstation opened the patient at the same moment. Try again.</source>
        <translation>un autre poste de travail a ouvert le patient au même moment. Réessayez.</translation>
    </message>
    <message>
        <source>Patient %1</source>
        <translation>Patient %1</translation>
    </message>
    <message>
        <source>Patient %1 (%2)</source>
        <translation>Patient %1 (%2)</translation>
    </message>
    <message>
        <source>(unnamed)</source>
        <translation>(sans nom)</translation>
    </message>
    <message>
        <source>(unknown user)</source>
        <translation>(utilisateur inconnu)</translation>
    </message>
    <message>
        <source>%1 is open on workstation %2 by %3 since %4.</source>
        <translation>%1 est ouvert au poste de travail %2 par %3 depuis %4.</translation>
    </message>
    <message>
        <source>%1 is open on workstation %2 by %3.</source>
        <translation>%1 est ouvert au poste de travail %2 par %3.</translation>
    </message>
    <message>
        <source>Try again when it is closed.</source>
        <translation>Réessayez lorsqu&apos;il sera fermé.</translation>
    </message>
    <message>
        <source>Reading the work list</source>
        <translation>Lecture de la liste de travail</translation>
    </message>
    <message>
        <source>Writing the work list</source>
        <translation>Écriture de la liste de travail</translation>
    </message>
    <message>
        <source>Matching the GEM table</source>
        <translation>Correspondance avec la table GEM</translation>
    </message>
    <message>
        <source>Adding ICD-10 codes</source>
        <translation>Ajout des codes CIM-10</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>
    <message>
        <source>Patient</source>
        <translation>Patient</translation>
    </message>
    <message>
        <source>The practice database is not open.</source>
        <translation>La base de données de la clinique n&apos;est pas ouverte.</translation>
    </message>
    <message>
        <source>Cannot read the providers: %1</source>
        <translation>Impossible de lire les intervenants : %1</translation>
    </message>
    <message>
        <source>Numeric overflow: the value is not a finite number.</source>
        <translation>Dépassement numérique : la valeur n&apos;est pas un nombre fini.</translation>
    </message>
    <message>
        <source>read and changed</source>
        <translation>lu et modifié</translation>
    </message>
    <message>
        <source>read</source>
        <translation>lu</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>modifié</translation>
    </message>
    <message>
        <source>The installation settings file %1 can be %2 by other users; it holds passwords. Make it readable and writable by its owner only (chmod 600).</source>
        <translation>Le fichier de paramètres d&apos;installation %1 peut être %2 par d&apos;autres utilisateurs; il contient des mots de passe. Rendez-le lisible et modifiable par son propriétaire seulement (chmod 600).</translation>
    </message>
    <message>
        <source>The installation settings file %1 cannot be read.</source>
        <translation>Le fichier de paramètres d&apos;installation %1 ne peut pas être lu.</translation>
    </message>
    <message>
        <source>The installation settings file %1 is not a valid INI file.</source>
        <translation>Le fichier de paramètres d&apos;installation %1 n&apos;est pas un fichier INI valide.</translation>
    </message>
    <message>
        <source>Unexpected error.</source>
        <translation>Erreur inattendue.</translation>
    </message>
    <message>
        <source>The connection failed.</source>
        <translation>La connexion a échoué.</translation>
    </message>
    <message>
        <source>The connection could not be closed.</source>
        <translation>La connexion n&apos;a pas pu être fermée.</translation>
    </message>
    <message>
        <source>Command contains unrecognized phrase/keyword: %1</source>
        <translation>La commande contient une expression ou un mot-clé non reconnu : %1</translation>
    </message>
    <message>
        <source>Connection handle is invalid.</source>
        <translation>Le descripteur de connexion n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>The statement failed.</source>
        <translation>L&apos;instruction a échoué.</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>dimanche</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>lundi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>mardi</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>mercredi</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>jeudi</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>vendredi</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>samedi</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>dim.</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>lun.</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>mar.</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>mer.</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>jeu.</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>ven.</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>sam.</translation>
    </message>
    <message>
        <source>January</source>
        <translation>janvier</translation>
    </message>
    <message>
        <source>February</source>
        <translation>février</translation>
    </message>
    <message>
        <source>March</source>
        <translation>mars</translation>
    </message>
    <message>
        <source>April</source>
        <translation>avril</translation>
    </message>
    <message>
        <source>May</source>
        <translation>mai</translation>
    </message>
    <message>
        <source>June</source>
        <translation>juin</translation>
    </message>
    <message>
        <source>July</source>
        <translation>juillet</translation>
    </message>
    <message>
        <source>August</source>
        <translation>août</translation>
    </message>
    <message>
        <source>September</source>
        <translation>septembre</translation>
    </message>
    <message>
        <source>October</source>
        <translation>octobre</translation>
    </message>
    <message>
        <source>November</source>
        <translation>novembre</translation>
    </message>
    <message>
        <source>December</source>
        <translation>décembre</translation>
    </message>
    <message>
        <source>Jan</source>
        <translation>janv.</translation>
    </message>
    <message>
        <source>Feb</source>
        <translation>févr.</translation>
    </message>
    <message>
        <source>Mar</source>
        <translation>mars</translation>
    </message>
    <message>
        <source>Apr</source>
        <translation>avr.</translation>
    </message>
    <message>
        <source>Jun</source>
        <translation>juin</translation>
    </message>
    <message>
        <source>Jul</source>
        <translation>juil.</translation>
    </message>
    <message>
        <source>Aug</source>
        <translation>août</translation>
    </message>
    <message>
        <source>Sep</source>
        <translation>sept.</translation>
    </message>
    <message>
        <source>Oct</source>
        <translation>oct.</translation>
    </message>
    <message>
        <source>Nov</source>
        <translation>nov.</translation>
    </message>
    <message>
        <source>Dec</source>
        <translation>déc.</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Quitter (&amp;X)</translation>
    </message>
    <message>
        <source>Clicked</source>
        <translation>Cliqué</translation>
    </message>
    <message>
        <source>Not billable (category)</source>
        <translation>Non facturable (catégorie)</translation>
    </message>
    <message>
        <source>A category header: choose a more specific code for a claim</source>
        <translation>En-tête de catégorie : choisissez un code plus précis pour une réclamation</translation>
    </message>
    <message>
        <source>Order by code (Alt+C)</source>
        <translation>Trier par code (Alt+C)</translation>
    </message>
    <message>
        <source>Order by description (Alt+D)</source>
        <translation>Trier par description (Alt+D)</translation>
    </message>
    <message>
        <source>Diagnosis Search</source>
        <translation>Recherche de diagnostics</translation>
    </message>
    <message>
        <source>&amp;Update Diagnosis</source>
        <translation>Mettre à &amp;jour le diagnostic</translation>
    </message>
    <message>
        <source>Please enter a maximum of 5 &amp;keywords separated by a comma (,):</source>
        <translation>Entrez au plus 5 &amp;mots-clés séparés par une virgule (,) :</translation>
    </message>
    <message>
        <source>&amp;Any</source>
        <translation>&amp;Au moins un</translation>
    </message>
    <message>
        <source>A&amp;ll</source>
        <translation>&amp;Tous</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>&amp;Rechercher</translation>
    </message>
    <message>
        <source>Click on a diagnosis in the &amp;grid to select or clear it:</source>
        <translation>Cliquez sur un diagnostic de la &amp;grille pour le choisir ou le retirer :</translation>
    </message>
    <message>
        <source>No diagnosis contains these keywords.</source>
        <translation>Aucun diagnostic ne contient ces mots-clés.</translation>
    </message>
    <message>
        <source>Selected:</source>
        <translation>Choisi :</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Remarque</translation>
    </message>
    <message>
        <source>No Diagnosis setup in Orvex.</source>
        <translation>Aucun diagnostic n&apos;est défini dans Orvex.</translation>
    </message>
    <message>
        <source>&amp;Last name</source>
        <translation>Nom de &amp;famille</translation>
    </message>
    <message>
        <source>&amp;First name</source>
        <translation>&amp;Prénom</translation>
    </message>
    <message>
        <source>&amp;Phone</source>
        <translation>&amp;Téléphone</translation>
    </message>
    <message>
        <source>&amp;Misc</source>
        <translation>Di&amp;vers</translation>
    </message>
    <message>
        <source>&amp;Id</source>
        <translation>&amp;Identifiant</translation>
    </message>
    <message>
        <source>&amp;Email</source>
        <translation>&amp;Courriel</translation>
    </message>
    <message>
        <source>ca&amp;Rd/fob</source>
        <translation>ca&amp;Rte/porte-clés</translation>
    </message>
    <message>
        <source>Find Patient</source>
        <translation>Trouver un patient</translation>
    </message>
    <message>
        <source>Find patient</source>
        <translation>Trouver un patient</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Actifs</translation>
    </message>
    <message>
        <source>iNactive</source>
        <translation>iNactifs</translation>
    </message>
    <message>
        <source>leaDs</source>
        <translation>prOspects</translation>
    </message>
    <message>
        <source>addreSses</source>
        <translation>adreSses</translation>
    </message>
    <message>
        <source>Searching all patients</source>
        <translation>Recherche parmi tous les patients</translation>
    </message>
    <message>
        <source>Press F12 to add new subscriber</source>
        <translation>Appuyez sur F12 pour ajouter un nouvel assuré</translation>
    </message>
    <message>
        <source>Hold RFID fob or card over the reader</source>
        <translation>Tenez le porte-clés ou la carte RFID au-dessus du lecteur</translation>
    </message>
    <message>
        <source>Find Subscriber</source>
        <translation>Trouver un assuré</translation>
    </message>
    <message>
        <source>Last name, first name</source>
        <translation>Nom, prénom</translation>
    </message>
    <message>
        <source>First name, Last name</source>
        <translation>Prénom, nom</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Numéro de téléphone</translation>
    </message>
    <message>
        <source>Misc number</source>
        <translation>Numéro divers</translation>
    </message>
    <message>
        <source>Patient ID</source>
        <translation>Numéro de patient</translation>
    </message>
    <message>
        <source>First name, last name</source>
        <translation>Prénom, nom</translation>
    </message>
    <message>
        <source>eMail</source>
        <translation>Courriel</translation>
    </message>
    <message>
        <source>Selected card number not on file</source>
        <translation>Le numéro de carte présenté n&apos;est pas au dossier</translation>
    </message>
    <message>
        <source>Reader not connected</source>
        <translation>Lecteur non branché</translation>
    </message>
    <message>
        <source>All codes are listed for clients to finalize and choose the code to bill for the patients. Orvex holds no liability or ownership to incorrect codes applied.</source>
        <translation>Tous les codes sont présentés pour que les clients les confirment et choisissent le code à facturer pour leurs patients. Orvex n&apos;assume aucune responsabilité à l&apos;égard des codes incorrects appliqués.</translation>
    </message>
    <message>
        <source>Security Login</source>
        <translation>Connexion sécurisée</translation>
    </message>
    <message>
        <source>Account ID</source>
        <translation>Identifiant</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Caps Lock is ON</source>
        <translation>Verr. Maj. activé</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Exit Orvex</source>
        <translation>Quitter Orvex</translation>
    </message>
    <message>
        <source>No one can log in: the installation setting pass_start is missing.</source>
        <translation>Personne ne peut se connecter : le paramètre d&apos;installation pass_start est absent.</translation>
    </message>
    <message>
        <source>No one can log in: the installation setting pass_start is not a whole number from 1 to 9999.</source>
        <translation>Personne ne peut se connecter : le paramètre d&apos;installation pass_start n&apos;est pas un nombre entier de 1 à 9999.</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Mot de passe invalide</translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation>Invalide</translation>
    </message>
    <message>
        <source>Invalid account id</source>
        <translation>Identifiant invalide</translation>
    </message>
    <message>
        <source>You must enter a password</source>
        <translation>Vous devez entrer un mot de passe</translation>
    </message>
    <message>
        <source>ICD 10 Conversion</source>
        <translation>Conversion CIM 10</translation>
    </message>
    <message>
        <source>ICD 9</source>
        <translation>CIM 9</translation>
    </message>
    <message>
        <source>ICD 10</source>
        <translation>CIM 10</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>ICD 10 Conversion Utility</source>
        <translation>Utilitaire de conversion CIM 10</translation>
    </message>
    <message>
        <source>Please Select a Diagnosis to begin.</source>
        <translation>Veuillez choisir un diagnostic pour commencer.</translation>
    </message>
    <message>
        <source>Select from the matching ICD 10 codes below , search for another ICD 10 code, or end the diagnosis.</source>
        <translation>Choisissez parmi les codes CIM 10 correspondants ci-dessous, cherchez un autre code CIM 10 ou mettez fin au diagnostic.</translation>
    </message>
    <message>
        <source>All changes effective October 1, 2015.</source>
        <translation>Tous les changements prennent effet le 1er octobre 2015.</translation>
    </message>
    <message>
        <source>Patient Name</source>
        <translation>Nom du patient</translation>
    </message>
    <message>
        <source>&amp;Search Diag</source>
        <translation>&amp;Chercher un diag.</translation>
    </message>
    <message>
        <source>&amp;End Selected Diag</source>
        <translation>Mettre &amp;fin au diag. choisi</translation>
    </message>
    <message>
        <source>Discription</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Found by</source>
        <translation>Trouvé par</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>%1 was changed at another workstation</source>
        <translation>%1 a été modifié à un autre poste de travail</translation>
    </message>
    <message>
        <source>same code</source>
        <translation>même code</translation>
    </message>
    <message>
        <source>GEM entry %1</source>
        <translation>entrée GEM %1</translation>
    </message>
    <message>
        <source>%1 → %2 recorded</source>
        <translation>%1 → %2 enregistré</translation>
    </message>
    <message>
        <source>The code %1 is not in the diagnosis list (it may have been changed at another workstation).
Nothing was changed.</source>
        <translation>Le code %1 n&apos;est pas dans la liste des diagnostics (il a peut-être été modifié à un autre poste de travail).
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>%1 ended</source>
        <translation>%1 clos</translation>
    </message>
    <message>
        <source>%1 opened again</source>
        <translation>%1 rouvert</translation>
    </message>
    <message>
        <source>%1 changed at another workstation</source>
        <translation>%1 : modifié à un autre poste de travail</translation>
    </message>
    <message>
        <source>Another workstation changed %1 of this patient while this screen was open.
The screen now shows the stored state; nothing was written over it.</source>
        <translation>Un autre poste de travail a modifié %1 de ce patient pendant que cet écran était ouvert.
L&apos;écran montre maintenant l&apos;état enregistré; rien n&apos;a été écrasé.</translation>
    </message>
    <message>
        <source>Patient Selection</source>
        <translation>Sélection des patients</translation>
    </message>
    <message>
        <source>Show &amp;Completed</source>
        <translation>Afficher les &amp;terminés</translation>
    </message>
    <message>
        <source>&amp;Find Patient</source>
        <translation>&amp;Rechercher un patient</translation>
    </message>
    <message>
        <source>%v of %m diagnoses done</source>
        <translation>%v diagnostics traités sur %m</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>N°</translation>
    </message>
    <message>
        <source>Last name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>First name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>no diagnosis found</source>
        <translation>aucun diagnostic trouvé</translation>
    </message>
    <message>
        <source>Patients: %1 left, %2 done  •  Diagnoses: %3 left, %4 done</source>
        <translation>Patients : %1 à traiter, %2 terminés  •  Diagnostics : %3 à traiter, %4 terminés</translation>
    </message>
    <message>
        <source>This patient was opened at another workstation after this one lost touch with the database.
Every choice is still checked against what is stored; close the screen when you can.</source>
        <translation>Ce patient a été ouvert à un autre poste de travail après que celui-ci a perdu le contact avec la base de données.
Chaque choix est encore vérifié par rapport à ce qui est enregistré; fermez l&apos;écran dès que possible.</translation>
    </message>
    <message>
        <source>ICD 10 Convert</source>
        <translation>Conversion CIM 10</translation>
    </message>
    <message>
        <source>Patient not in list.
Patient may not be active or have active diagnosis
or may have already completed.</source>
        <translation>Patient absent de la liste.
Le patient n&apos;est peut-être pas actif ou n&apos;a pas de diagnostic actif,
ou il est peut-être déjà terminé.</translation>
    </message>
    <message>
        <source>&amp;A</source>
        <translation>&amp;A</translation>
    </message>
    <message>
        <source>&amp;N</source>
        <translation>&amp;N</translation>
    </message>
    <message>
        <source>&amp;D</source>
        <translation>&amp;O</translation>
    </message>
    <message>
        <source>&amp;S</source>
        <translation>&amp;S</translation>
    </message>
    <message>
        <source>waiting for another workstation</source>
        <translation>en attente d’un autre poste de travail</translation>
    </message>
    <message>
        <source>The preparation failed and changed nothing: %1</source>
        <translation>La préparation a échoué et n’a rien changé : %1</translation>
    </message>
    <message>
        <source>No Diagnosis to convert</source>
        <translation>Aucun diagnostic à convertir</translation>
    </message>
    <message>
        <source>The appointment was changed at another workstation.
Nothing was changed here; the ledger shows it as it is now.</source>
        <translation>Le rendez-vous a été modifié à un autre poste de travail.
Rien n&apos;a été modifié ici; la liste des rendez-vous le montre tel qu&apos;il est maintenant.</translation>
    </message>
    <message>
        <source>The appointment could not be changed: %1
Nothing was changed.</source>
        <translation>Le rendez-vous n&apos;a pas pu être modifié : %1
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The scheduling rules are not loaded.</source>
        <translation>Les règles de l&apos;horaire ne sont pas chargées.</translation>
    </message>
    <message>
        <source>The report cannot be drawn in a program without its graphics library.</source>
        <translation>Le rapport ne peut pas être produit dans un programme sans sa bibliothèque graphique.</translation>
    </message>
    <message>
        <source>Cannot write the report to %1: %2</source>
        <translation>Impossible d&apos;écrire le rapport dans %1 : %2</translation>
    </message>
    <message>
        <source>Appointments no longer within valid times</source>
        <translation>Rendez-vous qui ne sont plus dans les heures valides</translation>
    </message>
    <message>
        <source>Cannot write the report to %1</source>
        <translation>Impossible d&apos;écrire le rapport dans %1</translation>
    </message>
    <message>
        <source>From %1 to %2</source>
        <translation>Du %1 au %2</translation>
    </message>
    <message>
        <source>From %1 on</source>
        <translation>À partir du %1</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>Intervenant</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Date et heure</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Motif</translation>
    </message>
    <message>
        <source>No appointments to list.</source>
        <translation>Aucun rendez-vous à afficher.</translation>
    </message>
    <message>
        <source>Provider not scheduled at</source>
        <translation>L&apos;intervenant n&apos;est pas à l&apos;horaire à</translation>
    </message>
    <message>
        <source>Provider is fully booked at</source>
        <translation>L&apos;intervenant est complet à</translation>
    </message>
    <message>
        <source>Not enough available times to book this appointment at</source>
        <translation>Pas assez de plages disponibles pour réserver ce rendez-vous à</translation>
    </message>
    <message>
        <source>The appointment on</source>
        <translation>Le rendez-vous du</translation>
    </message>
    <message>
        <source>at</source>
        <translation>à</translation>
    </message>
    <message>
        <source>will extend beyond the scheduled times</source>
        <translation>dépassera les heures prévues à l&apos;horaire</translation>
    </message>
    <message>
        <source>Do you want to book it anyway?</source>
        <translation>Voulez-vous le réserver quand même?</translation>
    </message>
    <message>
        <source>Orvex - Appointments</source>
        <translation>Orvex - Rendez-vous</translation>
    </message>
    <message>
        <source>Appointment not booked</source>
        <translation>Rendez-vous non réservé</translation>
    </message>
    <message>
        <source>Invalid provider id</source>
        <translation>Numéro d&apos;intervenant invalide</translation>
    </message>
    <message>
        <source>has no valid time interval</source>
        <translation>n&apos;a pas d&apos;intervalle de temps valide</translation>
    </message>
    <message>
        <source>The hours of %1 cannot be read</source>
        <translation>Impossible de lire l&apos;horaire de %1</translation>
    </message>
    <message>
        <source>is not scheduled for today</source>
        <translation>n&apos;est pas à l&apos;horaire aujourd&apos;hui</translation>
    </message>
    <message>
        <source>Unknown name</source>
        <translation>Nom inconnu</translation>
    </message>
    <message>
        <source>Not a scheduled time for</source>
        <translation>Heure non prévue dans</translation>
    </message>
    <message>
        <source>regular hours</source>
        <translation>l&apos;horaire régulier</translation>
    </message>
    <message>
        <source>is not scheduled for this date</source>
        <translation>n&apos;est pas à l&apos;horaire à cette date</translation>
    </message>
    <message>
        <source>is on holiday</source>
        <translation>est en congé férié</translation>
    </message>
    <message>
        <source>is on vacation</source>
        <translation>est en vacances</translation>
    </message>
    <message>
        <source>exception hours</source>
        <translation>l&apos;horaire d&apos;exception</translation>
    </message>
    <message>
        <source>Do you want a report of these appointments to reschedule later?</source>
        <translation>Voulez-vous un rapport de ces rendez-vous pour les reporter plus tard?</translation>
    </message>
    <message>
        <source>WARNING - There are </source>
        <translation>AVERTISSEMENT - Il y a </translation>
    </message>
    <message>
        <source> appointment(s) for this provider</source>
        <translation> rendez-vous pour cet intervenant</translation>
    </message>
    <message>
        <source>that no longer fall within valid times.</source>
        <translation>qui ne sont plus dans les heures valides.</translation>
    </message>
    <message>
        <source>Would you like to reschedule these appointments now?</source>
        <translation>Voulez-vous reporter ces rendez-vous maintenant?</translation>
    </message>
    <message>
        <source>Appt at </source>
        <translation>Le rendez-vous du </translation>
    </message>
    <message>
        <source> is no longer visible.</source>
        <translation> n&apos;est plus visible.</translation>
    </message>
    <message>
        <source>Select a new date and time or press &lt;Skip&gt;</source>
        <translation>Choisissez une nouvelle date et une nouvelle heure ou appuyez sur &lt;Passer&gt;</translation>
    </message>
    <message>
        <source>The report was written to %1</source>
        <translation>Le rapport a été enregistré dans %1</translation>
    </message>
    <message>
        <source>&amp;Book</source>
        <translation>&amp;Réserver</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>&amp;Passer</translation>
    </message>
    <message>
        <source>Skip &amp;all</source>
        <translation>Passer &amp;tout</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Pro</source>
        <translation>Int.</translation>
    </message>
    <message>
        <source>Cd</source>
        <translation>Cd</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Appointments</source>
        <translation>Rendez-vous</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Reschedule</source>
        <translation>Reporter</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Change appointment type</source>
        <translation>Changer le type de rendez-vous</translation>
    </message>
    <message>
        <source>Appointment record not found</source>
        <translation>Fiche de rendez-vous introuvable</translation>
    </message>
    <message>
        <source>Cannot find appointment record</source>
        <translation>Impossible de trouver la fiche de rendez-vous</translation>
    </message>
    <message>
        <source>Adjusted</source>
        <translation>Ajusté</translation>
    </message>
    <message>
        <source>Entered</source>
        <translation>Inscrit</translation>
    </message>
    <message>
        <source>Missed</source>
        <translation>Manqué</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Rescheduled</source>
        <translation>Reporté</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Calendrier</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Effacer</translation>
    </message>
    <message>
        <source>From date</source>
        <translation>Date de début</translation>
    </message>
    <message>
        <source>Backup Destination</source>
        <translation>Destination de la sauvegarde</translation>
    </message>
    <message>
        <source>Select backup destination</source>
        <translation>Choisissez la destination de la sauvegarde</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>This screen belongs to the suite&apos;s other programs.</source>
        <translation>Cet écran appartient aux autres programmes de la suite.</translation>
    </message>
    <message>
        <source>Orvex - Inactivity</source>
        <translation>Orvex - Inactivité</translation>
    </message>
    <message>
        <source>You have been inactive for a while. Stay logged in, or log out now?</source>
        <translation>Vous êtes inactif depuis un moment. Voulez-vous rester connecté ou vous déconnecter maintenant?</translation>
    </message>
    <message>
        <source>&amp;Stay logged in</source>
        <translation>&amp;Rester connecté</translation>
    </message>
    <message>
        <source>&amp;Log out</source>
        <translation>Se &amp;déconnecter</translation>
    </message>
    <message>
        <source>Orvex - Find Patient</source>
        <translation>Orvex - Trouver un patient</translation>
    </message>
    <message>
        <source>Please assign this computer to a room and try again.</source>
        <translation>Veuillez attribuer une salle à cet ordinateur et réessayer.</translation>
    </message>
    <message>
        <source>Please verify logo.jpg exists in your main Orvex folder.</source>
        <translation>Veuillez vérifier que logo.jpg se trouve dans votre dossier principal d&apos;Orvex.</translation>
    </message>
    <message>
        <source>If problem persists please contact Support.</source>
        <translation>Si le problème persiste, veuillez communiquer avec le soutien technique.</translation>
    </message>
    <message>
        <source>%1 at %2
%3, %4
with %5
%6 (%7)</source>
        <translation>%1 à %2
%3, %4
avec %5
%6 (%7)</translation>
    </message>
    <message>
        <source>Appointment</source>
        <translation>Rendez-vous</translation>
    </message>
    <message>
        <source>&amp;Book at this time</source>
        <translation>&amp;Réserver à cette heure</translation>
    </message>
    <message>
        <source>Appointment details</source>
        <translation>Détails du rendez-vous</translation>
    </message>
    <message>
        <source>Recall list</source>
        <translation>Liste de rappels</translation>
    </message>
    <message>
        <source>&amp;Save next contact</source>
        <translation>&amp;Enregistrer le prochain contact</translation>
    </message>
    <message>
        <source>Next contact:</source>
        <translation>Prochain contact :</translation>
    </message>
    <message>
        <source>The recall entry is no longer on the list.</source>
        <translation>L&apos;entrée de rappel ne figure plus sur la liste.</translation>
    </message>
    <message>
        <source>appointment cancelled</source>
        <translation>rendez-vous annulé</translation>
    </message>
    <message>
        <source>appointment to be confirmed</source>
        <translation>rendez-vous à confirmer</translation>
    </message>
    <message>
        <source>reason %1</source>
        <translation>motif %1</translation>
    </message>
    <message>
        <source>%1, %2
entered %3: %4
last visit %5</source>
        <translation>%1, %2
inscrit le %3 : %4
dernière visite : %5</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucune</translation>
    </message>
    <message>
        <source>The recall entry could not be changed: %1</source>
        <translation>L&apos;entrée de rappel n&apos;a pas pu être modifiée : %1</translation>
    </message>
    <message>
        <source>Appointment type</source>
        <translation>Type de rendez-vous</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>&amp;Choisir</translation>
    </message>
    <message>
        <source>Appointment calendar</source>
        <translation>Calendrier des rendez-vous</translation>
    </message>
    <message>
        <source>No appointment on this day</source>
        <translation>Aucun rendez-vous ce jour-là</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Contrôles</translation>
    </message>
    <message>
        <source>Rounded input controls</source>
        <translation>Champs de saisie arrondis</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Lecture seule</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Providers</source>
        <translation>Intervenants</translation>
    </message>
    <message>
        <source>Disabled list</source>
        <translation>Liste désactivée</translation>
    </message>
    <message>
        <source>Pickers and small controls</source>
        <translation>Sélecteurs et petits contrôles</translation>
    </message>
    <message>
        <source>Next visit</source>
        <translation>Prochaine visite</translation>
    </message>
    <message>
        <source>To date</source>
        <translation>Date de fin</translation>
    </message>
    <message>
        <source>Backup folder</source>
        <translation>Dossier de sauvegarde</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Button colours</source>
        <translation>Couleurs des boutons</translation>
    </message>
    <message>
        <source>Print receipts</source>
        <translation>Imprimer les reçus</translation>
    </message>
    <message>
        <source>Visit kind</source>
        <translation>Type de visite</translation>
    </message>
    <message>
        <source>Regular</source>
        <translation>Régulière</translation>
    </message>
    <message>
        <source>Walk-in</source>
        <translation>Sans rendez-vous</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Hosted control</source>
        <translation>Contrôle hébergé</translation>
    </message>
    <message>
        <source>A control placed
by the screen</source>
        <translation>Un contrôle placé
par l&apos;écran</translation>
    </message>
    <message>
        <source>Find grid</source>
        <translation>Grille de recherche</translation>
    </message>
    <message>
        <source>&amp;Find patient</source>
        <translation>&amp;Rechercher un patient</translation>
    </message>
    <message>
        <source>There is no patient number %1.</source>
        <translation>Aucun patient ne porte le numéro %1.</translation>
    </message>
    <message>
        <source>%1
Patient %2</source>
        <translation>%1
Patient %2</translation>
    </message>
    <message>
        <source>No patient chosen</source>
        <translation>Aucun patient choisi</translation>
    </message>
    <message>
        <source>The data folder %1 is on a network file system (%2). The database uses SQLite&apos;s rollback journal there, which is slower; a clinic whose workstations share the data should use server mode (orx-icd10 migrate-to-server).</source>
        <translation>Le dossier de données %1 se trouve sur un système de fichiers réseau (%2). La base de données y utilise le journal d&apos;annulation (rollback journal) de SQLite, ce qui est plus lent; une clinique dont les postes de travail partagent les données devrait utiliser le mode serveur (orx-icd10 migrate-to-server).</translation>
    </message>
    <message>
        <source>It was changed at another workstation and is left as it is there; no new appointment was booked.</source>
        <translation>Il a été modifié à un autre poste de travail et y reste tel quel; aucun nouveau rendez-vous n&apos;a été pris.</translation>
    </message>
    <message>
        <source>The login cannot be checked now; try again.</source>
        <translation>La connexion ne peut pas être vérifiée maintenant; réessayez.</translation>
    </message>
    <message>
        <source>Too many failed logins: try again in %1 seconds.</source>
        <translation>Trop de connexions échouées : réessayez dans %1 secondes.</translation>
    </message>
    <message>
        <source>initial encounter</source>
        <translation>première consultation</translation>
    </message>
    <message>
        <source>subsequent encounter</source>
        <translation>consultation subséquente</translation>
    </message>
    <message>
        <source>sequela</source>
        <translation>séquelle</translation>
    </message>
    <message>
        <source>7th character %1</source>
        <translation>7e caractère %1</translation>
    </message>
    <message>
        <source>backward GEM</source>
        <translation>GEM inverse</translation>
    </message>
    <message>
        <source>7th character: %1</source>
        <translation>7e caractère : %1</translation>
    </message>
    <message>
        <source>more specific than %1</source>
        <translation>plus précis que %1</translation>
    </message>
    <message>
        <source>%1, open on %2 by %3</source>
        <translation>%1, ouvert au poste %2 par %3</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>et %1 autres</translation>
    </message>
    <message>
        <source>Apply to others</source>
        <translation>Appliquer aux autres</translation>
    </message>
    <message>
        <source>Convert %1 to %2 for these diagnoses too. Untick those that should stay as they are.</source>
        <translation>Convertir aussi %1 en %2 pour ces diagnostics. Décochez ceux qui doivent rester tels quels.</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Appliquer</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>Date de début</translation>
    </message>
    <message>
        <source>No other diagnosis with %1 is still to convert.</source>
        <translation>Aucun autre diagnostic %1 ne reste à convertir.</translation>
    </message>
    <message>
        <source>%1 of %2 diagnoses ticked</source>
        <translation>%1 diagnostics cochés sur %2</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>%1 converted to %2 for %3 diagnoses of %4 patients.</source>
        <translation>%1 converti en %2 pour %3 diagnostics de %4 patients.</translation>
    </message>
    <message>
        <source>Stopped before the rest; the others are still open.</source>
        <translation>Arrêté avant la fin ; les autres restent à convertir.</translation>
    </message>
    <message>
        <source>Left out, open at another workstation:</source>
        <translation>Laissés de côté, ouverts à un autre poste :</translation>
    </message>
    <message>
        <source>Left out, changed at another workstation meanwhile:</source>
        <translation>Laissés de côté, modifiés entre-temps à un autre poste :</translation>
    </message>
    <message>
        <source>Not changed:</source>
        <translation>Non modifiés :</translation>
    </message>
    <message>
        <source>&amp;Apply to others…</source>
        <translation>&amp;Appliquer aux autres…</translation>
    </message>
    <message>
        <source>%1 → %2 applied to %3 other diagnoses</source>
        <translation>%1 → %2 appliqué à %3 autres diagnostics</translation>
    </message>
    <message>
        <source>a category in the code set loaded</source>
        <translation>une catégorie dans la liste de codes chargée</translation>
    </message>
    <message>
        <source>deleted in FY%1</source>
        <translation>supprimé en AF%1</translation>
    </message>
    <message>
        <source>deleted; replaced in FY%1 by %2</source>
        <translation>supprimé; remplacé en AF%1 par %2</translation>
    </message>
    <message>
        <source>not in the code set loaded</source>
        <translation>absent de la liste de codes chargée</translation>
    </message>
    <message>
        <source>ICD-10-CM: the file the code list came from is not recorded</source>
        <translation>CIM-10-CM : le fichier d&apos;origine de la liste de codes n&apos;est pas connu</translation>
    </message>
    <message>
        <source>ICD-10-CM: %1, loaded %2</source>
        <translation>CIM-10-CM : %1, chargé le %2</translation>
    </message>
    <message>
        <source>replaces %1</source>
        <translation>remplace %1</translation>
    </message>
    <message>
        <source>Not billable: %1</source>
        <translation>Non facturable : %1</translation>
    </message>
    <message>
        <source>%1 is not billable with the code set loaded: choose among %2</source>
        <translation>%1 n&apos;est pas facturable avec la liste de codes chargée : choisissez parmi %2</translation>
    </message>
    <message>
        <source>%1 is not billable with the code set loaded: %2.</source>
        <translation>%1 n&apos;est pas facturable avec la liste de codes chargée : %2.</translation>
    </message>
    <message>
        <source>The codes that replace it: %1.</source>
        <translation>Les codes qui le remplacent : %1.</translation>
    </message>
    <message>
        <source>Record %1 all the same?</source>
        <translation>Enregistrer %1 quand même?</translation>
    </message>
    <message>
        <source>The code %1 could not be added to the diagnosis list: %2
Nothing was changed.</source>
        <translation>Le code %1 n&apos;a pas pu être ajouté à la liste des diagnostics : %2
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>Nothing was changed: %1</source>
        <translation>Rien n&apos;a été modifié : %1</translation>
    </message>
    <message>
        <source>%1 can be changed by other users; it names the server the SQL password is sent to. Make it writable by its owner only (chmod 644).</source>
        <translation>%1 peut être modifié par d&apos;autres utilisateurs; il désigne le serveur auquel le mot de passe SQL est envoyé. Ne le rendez modifiable que par son propriétaire (chmod 644).</translation>
    </message>
    <message>
        <source>The change could not be stored: %1
Nothing was changed.</source>
        <translation>La modification n&apos;a pas pu être enregistrée : %1
Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The diagnosis list cannot be read: %1
Nothing was changed.</source>
        <translation>Impossible de lire la liste des diagnostics : %1
Rien n&apos;a été modifié.</translation>
    </message>
</context>
</TS>
