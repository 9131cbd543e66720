<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>EscalationWatch</name>
    <message>
        <source>Open TARVO to acknowledge</source>
        <translation>Öffnen Sie TARVO, um zu bestätigen</translation>
    </message>
    <message>
        <source>Not acknowledged</source>
        <translation>Nicht bestätigt</translation>
    </message>
    <message>
        <source>TARVO could not reach the server. Try again, or open TARVO.</source>
        <translation>TARVO konnte den Server nicht erreichen. Versuchen Sie es erneut oder öffnen Sie TARVO.</translation>
    </message>
    <message>
        <source>1 escalation</source>
        <translation>1 Eskalation</translation>
    </message>
    <message numerus="yes">
        <source>%n escalations</source>
        <translation>
            <numerusform>%n Eskalation</numerusform>
            <numerusform>%n Eskalationen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HermesLaunchCheck</name>
    <message>
        <source>Refused: a skill may not start with &quot;-&quot;.</source>
        <translation>Abgelehnt: Ein Skill darf nicht mit „-“ beginnen.</translation>
    </message>
    <message>
        <source>Refused: the prompt may not start with &quot;-&quot;.</source>
        <translation>Abgelehnt: Der Prompt darf nicht mit „-“ beginnen.</translation>
    </message>
    <message>
        <source>Refused: the folder does not exist.</source>
        <translation>Abgelehnt: Der Ordner existiert nicht.</translation>
    </message>
    <message>
        <source>Refused: the folder is outside your home folder.</source>
        <translation>Abgelehnt: Der Ordner liegt außerhalb Ihres persönlichen Ordners.</translation>
    </message>
</context>
<context>
    <name>IMessageHostStatus</name>
    <message>
        <source>Native iMessage channel not registered — this build has no iMessage host</source>
        <translation>Nativer iMessage-Kanal nicht registriert – dieser Build enthält keinen iMessage-Host</translation>
    </message>
    <message>
        <source>iMessage host is not part of this build</source>
        <translation>Der iMessage-Host ist nicht Teil dieses Builds</translation>
    </message>
    <message>
        <source>Ready · %1 · %2 messages</source>
        <translation>Bereit · %1 · %2 Nachrichten</translation>
    </message>
    <message>
        <source> · API %1</source>
        <translation> · API %1</translation>
    </message>
    <message>
        <source>Optional — enable if you want agents to prompt you on iMessage</source>
        <translation>Optional – aktivieren, wenn Agenten Sie über iMessage ansprechen sollen</translation>
    </message>
    <message>
        <source>Choose a Messages database TARVO can read</source>
        <translation>Wählen Sie eine Messages-Datenbank, die TARVO lesen kann</translation>
    </message>
    <message>
        <source>Sending needs osascript and Messages; reading works without</source>
        <translation>Zum Senden sind osascript und Messages nötig; Lesen geht auch ohne</translation>
    </message>
    <message>
        <source>iMessage host not ready</source>
        <translation>iMessage-Host nicht bereit</translation>
    </message>
    <message>
        <source>No Messages database at the chosen path</source>
        <translation>Keine Messages-Datenbank am gewählten Pfad</translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message>
        <source>Scan PipeWire or PulseAudio and Video4Linux, through Qt Multimedia, for mics, speakers, and cameras. Native discovery is the prerequisite for reliable huddles (browser install cannot do this cleanly).</source>
        <translation>Durchsucht PipeWire oder PulseAudio und Video4Linux über Qt Multimedia nach Mikrofonen, Lautsprechern und Kameras. Die native Erkennung ist die Voraussetzung für zuverlässige Huddles (eine Browser-Installation kann das nicht sauber).</translation>
    </message>
    <message>
        <source>Desktop notifications now; escalations reach a closed app through UnifiedPush when a distributor is chosen in Settings</source>
        <translation>Desktop-Benachrichtigungen sofort; Eskalationen erreichen die geschlossene App über UnifiedPush, sobald in den Einstellungen ein Verteiler gewählt ist</translation>
    </message>
</context>
<context>
    <name>QCoreApplication::QObject</name>
    <message>
        <source>Desktop entry and hicolor icons, from 16 to 512 px</source>
        <translation>Desktop-Eintrag und hicolor-Symbole von 16 bis 512 px</translation>
    </message>
    <message>
        <source>Follows the desktop&apos;s light or dark preference</source>
        <translation>Folgt der hellen oder dunklen Einstellung des Desktops</translation>
    </message>
    <message>
        <source>The share dialog (copy link, e-mail) for invites, channel links, and agent transcripts</source>
        <translation>Der Teilen-Dialog (Link kopieren, E-Mail) für Einladungen, Kanal-Links und Agenten-Protokolle</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Settings (Ctrl+,)</source>
        <translation>Einstellungen (Strg+,)</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>About TARVO</source>
        <translation>Über TARVO</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>Spelling</source>
        <translation>Rechtschreibung</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Site permissions</source>
        <translation>Website-Berechtigungen</translation>
    </message>
    <message>
        <source>Finish signing in in your browser</source>
        <translation>Schließen Sie die Anmeldung im Browser ab</translation>
    </message>
    <message>
        <source>Sign in with your Google Workspace account in the browser window TARVO opened. You come back here when it is done.</source>
        <translation>Melden Sie sich im Browserfenster, das TARVO geöffnet hat, mit Ihrem Google-Workspace-Konto an. Danach kommen Sie hierher zurück.</translation>
    </message>
    <message>
        <source>Open the browser again</source>
        <translation>Browser erneut öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>model not reported by the firmware</source>
        <translation>Modell von der Firmware nicht gemeldet</translation>
    </message>
    <message>
        <source>Wayland session</source>
        <translation>Wayland-Sitzung</translation>
    </message>
    <message>
        <source>X11 session</source>
        <translation>X11-Sitzung</translation>
    </message>
    <message>
        <source>no graphical session</source>
        <translation>keine grafische Sitzung</translation>
    </message>
    <message>
        <source>Linux · %1</source>
        <translation>Linux · %1</translation>
    </message>
    <message>
        <source> · ARM</source>
        <translation> · ARM</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Steps, heart rate, sleep, workouts — user-gated for presence sentience and wellness agents. No clinical claims.</source>
        <translation>Schritte, Herzfrequenz, Schlaf, Trainings – nur mit Ihrer Freigabe, für Präsenz- und Wellness-Agenten. Keine medizinischen Aussagen.</translation>
    </message>
    <message>
        <source>Connect health</source>
        <translation>Gesundheitsdaten verbinden</translation>
    </message>
    <message>
        <source>Not available on this computer: the desktop has no health store to connect to.</source>
        <translation>Auf diesem Computer nicht verfügbar: Der Desktop hat keinen Gesundheitsdatenspeicher, mit dem sich TARVO verbinden könnte.</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Zoom: %1</source>
        <translation>Zoom: %1</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>SettingsFileNotice</name>
    <message>
        <source>your sign-in</source>
        <translation>Ihre Anmeldung</translation>
    </message>
    <message>
        <source>your chosen space</source>
        <translation>Ihr gewählter Bereich</translation>
    </message>
    <message>
        <source>the window&apos;s place</source>
        <translation>die Fensterposition</translation>
    </message>
</context>
<context>
    <name>tarvo::AboutDialog</name>
    <message>
        <source>About TARVO</source>
        <translation>Über TARVO</translation>
    </message>
    <message>
        <source>TARVO icon</source>
        <translation>TARVO-Symbol</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Built with Qt %1, running on Qt %2</source>
        <translation>Erstellt mit Qt %1, läuft mit Qt %2</translation>
    </message>
    <message>
        <source>Libraries and their licences</source>
        <translation>Bibliotheken und ihre Lizenzen</translation>
    </message>
    <message>
        <source>The full licence texts are in /usr/share/doc of each library&apos;s package.</source>
        <translation>Die vollständigen Lizenztexte liegen im Paket jeder Bibliothek unter /usr/share/doc.</translation>
    </message>
    <message>
        <source>LGPL-3.0; Chromium: BSD-3-Clause and others</source>
        <translation>LGPL-3.0; Chromium: BSD-3-Clause und weitere</translation>
    </message>
    <message>
        <source>Public domain</source>
        <translation>Gemeinfrei</translation>
    </message>
    <message>
        <source>Hunspell dictionaries</source>
        <translation>Hunspell-Wörterbücher</translation>
    </message>
    <message>
        <source>As installed by the distribution</source>
        <translation>Wie von der Distribution installiert</translation>
    </message>
</context>
<context>
    <name>tarvo::AlertControlsSection</name>
    <message>
        <source>Do not disturb</source>
        <translation>Nicht stören</translation>
    </message>
    <message>
        <source>For 1 hour</source>
        <translation>Für 1 Stunde</translation>
    </message>
    <message>
        <source>Do not disturb for 1 hour</source>
        <translation>Für 1 Stunde nicht stören</translation>
    </message>
    <message>
        <source>Until tomorrow</source>
        <translation>Bis morgen</translation>
    </message>
    <message>
        <source>Do not disturb until tomorrow</source>
        <translation>Bis morgen nicht stören</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Do not disturb off</source>
        <translation>Nicht stören aus</translation>
    </message>
    <message>
        <source>Escalations still alert you.</source>
        <translation>Eskalationen melden sich trotzdem.</translation>
    </message>
    <message>
        <source>Play a sound for escalations</source>
        <translation>Bei Eskalationen einen Ton abspielen</translation>
    </message>
    <message>
        <source>Escalation alerts ask the desktop to play its message sound.</source>
        <translation>Eskalationsmeldungen lassen den Desktop seinen Nachrichtenton abspielen.</translation>
    </message>
    <message>
        <source>Do not disturb is on until %1: other alerts are not shown.</source>
        <translation>„Nicht stören“ ist bis %1 an: Andere Meldungen werden nicht angezeigt.</translation>
    </message>
    <message>
        <source>Do not disturb is off.</source>
        <translation>„Nicht stören“ ist aus.</translation>
    </message>
    <message>
        <source>The setting could not be saved; it is unchanged.</source>
        <translation>Die Einstellung konnte nicht gespeichert werden; sie bleibt unverändert.</translation>
    </message>
</context>
<context>
    <name>tarvo::AppUpdateMonitor</name>
    <message>
        <source>TARVO </source>
        <translation>TARVO </translation>
    </message>
    <message>
        <source> is ready</source>
        <translation> ist bereit</translation>
    </message>
    <message>
        <source>You are on </source>
        <translation>Sie nutzen </translation>
    </message>
    <message>
        <source>. Install the update to stay current.</source>
        <translation>. Installieren Sie das Update, um aktuell zu bleiben.</translation>
    </message>
    <message>
        <source> is ready. You are on </source>
        <translation> ist bereit. Sie nutzen </translation>
    </message>
</context>
<context>
    <name>tarvo::AppearanceSection</name>
    <message>
        <source>Colours of TARVO&apos;s own screens</source>
        <translation>Farben der eigenen Ansichten von TARVO</translation>
    </message>
    <message>
        <source>Follow the desktop</source>
        <translation>Dem Desktop folgen</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>The desktop asks for dark colours.</source>
        <translation>Der Desktop wünscht dunkle Farben.</translation>
    </message>
    <message>
        <source>The desktop asks for light colours.</source>
        <translation>Der Desktop wünscht helle Farben.</translation>
    </message>
    <message>
        <source>The desktop states no preference, so the colours follow the time of day.</source>
        <translation>Der Desktop gibt nichts vor, daher folgen die Farben der Tageszeit.</translation>
    </message>
</context>
<context>
    <name>tarvo::BriefDialogs</name>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>On-device brief</source>
        <translation>Kurzfassung auf dem Gerät</translation>
    </message>
    <message>
        <source>Nothing to brief on this page.</source>
        <translation>Auf dieser Seite gibt es nichts zusammenzufassen.</translation>
    </message>
</context>
<context>
    <name>tarvo::Daypart</name>
    <message>
        <source>Morning</source>
        <translation>Morgen</translation>
    </message>
    <message>
        <source>Clear light, soft contrast — ease into the day.</source>
        <translation>Klares Licht, sanfter Kontrast – entspannt in den Tag.</translation>
    </message>
    <message>
        <source>Midday</source>
        <translation>Mittag</translation>
    </message>
    <message>
        <source>Noon</source>
        <translation>Mittag</translation>
    </message>
    <message>
        <source>Peak clarity — cool light, crisp structure.</source>
        <translation>Höchste Klarheit – kühles Licht, klare Struktur.</translation>
    </message>
    <message>
        <source>Afternoon</source>
        <translation>Nachmittag</translation>
    </message>
    <message>
        <source>Golden hour warmth as the day slopes down.</source>
        <translation>Die Wärme der goldenen Stunde, wenn der Tag sich neigt.</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Nacht</translation>
    </message>
    <message>
        <source>Eve</source>
        <translation>Abend</translation>
    </message>
    <message>
        <source>Low-luminance navy — easy on the eyes.</source>
        <translation>Gedämpftes Marineblau – schont die Augen.</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>Früh</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>Nachm.</translation>
    </message>
</context>
<context>
    <name>tarvo::DaypartControl</name>
    <message>
        <source>Atmosphere</source>
        <translation>Stimmung</translation>
    </message>
</context>
<context>
    <name>tarvo::DesktopNotificationService</name>
    <message>
        <source>No notification service answered on the session bus</source>
        <translation>Auf dem Sitzungsbus hat kein Benachrichtigungsdienst geantwortet</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Acknowledge</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>tarvo::DesktopSettingsSection</name>
    <message>
        <source>The setting could not be saved; it is unchanged.</source>
        <translation>Die Einstellung konnte nicht gespeichert werden; sie bleibt unverändert.</translation>
    </message>
    <message>
        <source>Alerts keep arriving, and the tray icon shows how many escalations are waiting.</source>
        <translation>Meldungen kommen weiter an, und das Symbol in der Systemleiste zeigt, wie viele Eskalationen warten.</translation>
    </message>
    <message>
        <source>No system tray was found on this desktop, so closing the window quits TARVO.</source>
        <translation>Auf diesem Desktop wurde keine Systemleiste gefunden, daher beendet das Schließen des Fensters TARVO.</translation>
    </message>
    <message>
        <source>Keep TARVO running in the tray when the window is closed</source>
        <translation>TARVO in der Systemleiste weiterlaufen lassen, wenn das Fenster geschlossen wird</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Bei der Anmeldung öffnen</translation>
    </message>
    <message>
        <source>Start TARVO when you sign in to this computer.</source>
        <translation>TARVO starten, wenn Sie sich an diesem Computer anmelden.</translation>
    </message>
    <message>
        <source>Start hidden in the tray</source>
        <translation>Versteckt in der Systemleiste starten</translation>
    </message>
    <message>
        <source>When TARVO opens at login, it waits in the tray without opening its window.</source>
        <translation>Startet TARVO bei der Anmeldung, wartet es in der Systemleiste, ohne sein Fenster zu öffnen.</translation>
    </message>
</context>
<context>
    <name>tarvo::DeveloperModeTile</name>
    <message>
        <source>Developer mode</source>
        <translation>Entwicklermodus</translation>
    </message>
    <message>
        <source>Use the local development stack</source>
        <translation>Die lokale Entwicklungsumgebung verwenden</translation>
    </message>
    <message>
        <source>Local Caddy · %1</source>
        <translation>Lokaler Caddy · %1</translation>
    </message>
    <message>
        <source>Production · %1</source>
        <translation>Produktion · %1</translation>
    </message>
</context>
<context>
    <name>tarvo::DownloadList</name>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
</context>
<context>
    <name>tarvo::DownloadsPanel</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Done · %1</source>
        <translation>Fertig · %1</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Remove finished downloads from the list</source>
        <translation>Abgeschlossene Downloads aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Files you download from the workspace appear here.</source>
        <translation>Dateien, die Sie aus dem Workspace herunterladen, erscheinen hier.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Cancel %1</source>
        <translation>%1 abbrechen</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <source>Show %1 in folder</source>
        <translation>%1 im Ordner zeigen</translation>
    </message>
    <message>
        <source>Retry %1</source>
        <translation>%1 erneut versuchen</translation>
    </message>
</context>
<context>
    <name>tarvo::DownloadsSection</name>
    <message>
        <source>Ask where to save each file</source>
        <translation>Für jede Datei fragen, wo sie gespeichert werden soll</translation>
    </message>
    <message>
        <source>When off, files are saved in %1.</source>
        <translation>Wenn aus, werden Dateien in %1 gespeichert.</translation>
    </message>
    <message>
        <source>The setting could not be saved; it is unchanged.</source>
        <translation>Die Einstellung konnte nicht gespeichert werden; sie bleibt unverändert.</translation>
    </message>
</context>
<context>
    <name>tarvo::EngineDownloads</name>
    <message>
        <source>Could not create the download folder %1</source>
        <translation>Der Download-Ordner %1 konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>The server sent a page instead of the file.</source>
        <translation>Der Server hat statt der Datei eine Seite gesendet.</translation>
    </message>
    <message>
        <source>The download was interrupted.</source>
        <translation>Der Download wurde unterbrochen.</translation>
    </message>
</context>
<context>
    <name>tarvo::EscalationInboxSheet</name>
    <message>
        <source>Could not acknowledge — try again</source>
        <translation>Bestätigen fehlgeschlagen – versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>Acknowledged</source>
        <translation>Bestätigt</translation>
    </message>
    <message>
        <source> need you — louder than a soft mention</source>
        <translation> brauchen Sie – lauter als eine einfache Erwähnung</translation>
    </message>
    <message>
        <source>Escalations</source>
        <translation>Eskalationen</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Ack</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Open escalation from %1 in %2</source>
        <translation>Eskalation von %1 in %2 öffnen</translation>
    </message>
    <message>
        <source>Acknowledge escalation from %1 in %2</source>
        <translation>Eskalation von %1 in %2 bestätigen</translation>
    </message>
    <message>
        <source>Acknowledged escalation from %1 in %2</source>
        <translation>Eskalation von %1 in %2 bestätigt</translation>
    </message>
    <message>
        <source>Open escalation from %1</source>
        <translation>Eskalation von %1 öffnen</translation>
    </message>
    <message>
        <source>Acknowledge escalation from %1</source>
        <translation>Eskalation von %1 bestätigen</translation>
    </message>
    <message>
        <source>Acknowledged escalation from %1</source>
        <translation>Eskalation von %1 bestätigt</translation>
    </message>
</context>
<context>
    <name>tarvo::EscalationItem</name>
    <message>
        <source>Someone</source>
        <translation>Jemand</translation>
    </message>
</context>
<context>
    <name>tarvo::FindBar</name>
    <message>
        <source>Find in page</source>
        <translation>Auf der Seite suchen</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Previous match (Shift+Enter)</source>
        <translation>Vorheriger Treffer (Umschalt+Eingabe)</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Next match (Enter)</source>
        <translation>Nächster Treffer (Eingabe)</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>Schließen (Esc)</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source> of </source>
        <translation> von </translation>
    </message>
</context>
<context>
    <name>tarvo::GoogleNativeAuth</name>
    <message>
        <source>Server returned incomplete handoff payload</source>
        <translation>Der Server hat unvollständige Übergabedaten geliefert</translation>
    </message>
    <message>
        <source>Google Sign-In returned no ID token. Check that serverClientId is the WEB OAuth client and the platform client is type iOS/Android (not WEB).</source>
        <translation>Google Sign-In hat kein ID-Token geliefert. Prüfen Sie, dass serverClientId der WEB-OAuth-Client ist und der Plattform-Client vom Typ iOS/Android (nicht WEB).</translation>
    </message>
    <message>
        <source>Native Google login failed (%1): %2</source>
        <translation>Native Google-Anmeldung fehlgeschlagen (%1): %2</translation>
    </message>
</context>
<context>
    <name>tarvo::GoogleWorkspaceOnboarding</name>
    <message>
        <source>Welcome to TARVO</source>
        <translation>Willkommen bei TARVO</translation>
    </message>
    <message>
        <source>Channels for humans and agents. @mention for a quiet timeline ping. ^escalate when it needs the room.</source>
        <translation>Kanäle für Menschen und Agenten. @Erwähnung für einen leisen Hinweis in der Timeline. ^Eskalation, wenn alle es hören müssen.</translation>
    </message>
    <message>
        <source>Google Workspace</source>
        <translation>Google Workspace</translation>
    </message>
    <message>
        <source>Sign in with your work Google account in the system browser — the same Auth.js path as the web app. We plant the session when you return.</source>
        <translation>Melden Sie sich im Systembrowser mit Ihrem geschäftlichen Google-Konto an – auf demselben Auth.js-Weg wie die Web-App. Wir übernehmen die Sitzung, wenn Sie zurückkommen.</translation>
    </message>
    <message>
        <source>Your workspace</source>
        <translation>Ihr Workspace</translation>
    </message>
    <message>
        <source>You land on your org host. Channels use ~slug. Mark the ones that matter as ^slug. Hermes on this computer helps when you escalate.</source>
        <translation>Sie landen auf dem Host Ihrer Organisation. Kanäle heißen ~slug. Markieren Sie die wichtigen als ^slug. Hermes auf diesem Computer hilft, wenn Sie eskalieren.</translation>
    </message>
    <message>
        <source>Stay reachable</source>
        <translation>Erreichbar bleiben</translation>
    </message>
    <message>
        <source>Notifications wait until you open a workspace. Escalations are louder than @mentions. Change this anytime in settings.</source>
        <translation>Benachrichtigungen warten, bis Sie einen Workspace öffnen. Eskalationen sind lauter als @Erwähnungen. Sie können das jederzeit in den Einstellungen ändern.</translation>
    </message>
    <message>
        <source>Use your org Google account. After Google, this window comes back via tarvo://auth/complete.</source>
        <translation>Verwenden Sie das Google-Konto Ihrer Organisation. Nach Google kehrt dieses Fenster über tarvo://auth/complete zurück.</translation>
    </message>
    <message>
        <source>Notification settings</source>
        <translation>Benachrichtigungseinstellungen</translation>
    </message>
    <message>
        <source>Continue with Google…</source>
        <translation>Weiter mit Google…</translation>
    </message>
    <message>
        <source>Continue with Google</source>
        <translation>Weiter mit Google</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>I already signed in — open </source>
        <translation>Schon angemeldet – weiter zu </translation>
    </message>
    <message>
        <source>Skip to sign-in</source>
        <translation>Direkt zur Anmeldung</translation>
    </message>
</context>
<context>
    <name>tarvo::HermesBridge</name>
    <message>
        <source>Hermes not installed; docs opened + handoff on clipboard</source>
        <translation>Hermes ist nicht installiert; Dokumentation geöffnet, Übergabe in der Zwischenablage</translation>
    </message>
    <message>
        <source>Could not launch Hermes; handoff on clipboard. Try: hermes desktop  or  hermes -s tarvo-workspace</source>
        <translation>Hermes konnte nicht gestartet werden; Übergabe in der Zwischenablage. Versuchen Sie: hermes desktop  oder  hermes -s tarvo-workspace</translation>
    </message>
    <message>
        <source>Opened Hermes via com.nousresearch.hermes; handoff on clipboard</source>
        <translation>Hermes über com.nousresearch.hermes geöffnet; Übergabe in der Zwischenablage</translation>
    </message>
    <message>
        <source>Opened hermes desktop --cwd </source>
        <translation>hermes desktop geöffnet mit --cwd </translation>
    </message>
    <message>
        <source> (handoff on clipboard)</source>
        <translation> (Übergabe in der Zwischenablage)</translation>
    </message>
    <message>
        <source>Opened hermes desktop (handoff on clipboard, mode=</source>
        <translation>hermes desktop geöffnet (Übergabe in der Zwischenablage, mode=</translation>
    </message>
    <message>
        <source>Opened Hermes.app with HERMES_DESKTOP_CWD=</source>
        <translation>Hermes.app geöffnet mit HERMES_DESKTOP_CWD=</translation>
    </message>
    <message>
        <source>; handoff on clipboard</source>
        <translation>; Übergabe in der Zwischenablage</translation>
    </message>
    <message>
        <source>Opened Hermes.app with handoff on clipboard (</source>
        <translation>Hermes.app geöffnet, Übergabe in der Zwischenablage (</translation>
    </message>
    <message>
        <source>Started hermes chat -q with -s </source>
        <translation>hermes chat -q gestartet mit -s </translation>
    </message>
    <message>
        <source> (cwd </source>
        <translation> (cwd </translation>
    </message>
    <message>
        <source>Opened Terminal with hermes -s </source>
        <translation>Terminal geöffnet mit hermes -s </translation>
    </message>
    <message>
        <source>; handoff on clipboard. Paste or run /tarvo-workspace skill. Resume later: hermes -c</source>
        <translation>; Übergabe in der Zwischenablage. Einfügen oder den Skill /tarvo-workspace ausführen. Später fortsetzen: hermes -c</translation>
    </message>
    <message>
        <source>Started hermes -s </source>
        <translation>hermes gestartet mit -s </translation>
    </message>
    <message>
        <source> (detached); handoff on clipboard</source>
        <translation> (losgelöst); Übergabe in der Zwischenablage</translation>
    </message>
</context>
<context>
    <name>tarvo::HermesCard</name>
    <message>
        <source>Not probed yet — detect Hermes.app, CLI, and local gateway.</source>
        <translation>Noch nicht geprüft – sucht Hermes.app, CLI und lokales Gateway.</translation>
    </message>
    <message>
        <source>Hermes Desktop connection</source>
        <translation>Verbindung zu Hermes Desktop</translation>
    </message>
    <message>
        <source>Hermes Desktop</source>
        <translation>Hermes Desktop</translation>
    </message>
    <message>
        <source>Desktop: hermes desktop --cwd · App: com.nousresearch.hermes
CLI: hermes -s tarvo-workspace (Terminal) · chat -q for one shot
Shared state: ~/.hermes · Resume: hermes -c · Skill slash: /tarvo-workspace
Probe: serve :9119 · messaging gateway :8642 · Return: tarvo://hermes/return</source>
        <translation>Desktop: hermes desktop --cwd · App: com.nousresearch.hermes
CLI: hermes -s tarvo-workspace (Terminal) · chat -q für einen einzelnen Auftrag
Gemeinsamer Zustand: ~/.hermes · Fortsetzen: hermes -c · Skill per Slash: /tarvo-workspace
Prüfung: serve :9119 · Nachrichten-Gateway :8642 · Rückkehr: tarvo://hermes/return</translation>
    </message>
    <message>
        <source>CLI: </source>
        <translation>CLI: </translation>
    </message>
</context>
<context>
    <name>tarvo::HermesHandoffDialog</name>
    <message>
        <source>Run this in Hermes?</source>
        <translation>Das in Hermes ausführen?</translation>
    </message>
    <message>
        <source>A link asks TARVO to start Hermes with this hand-off. Run it only if you expected it.</source>
        <translation>Ein Link möchte, dass TARVO Hermes mit dieser Übergabe startet. Führen Sie sie nur aus, wenn Sie damit gerechnet haben.</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Skills</source>
        <translation>Skills</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>Reports back to</source>
        <translation>Meldet zurück an</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
</context>
<context>
    <name>tarvo::HermesStatus</name>
    <message>
        <source>Hermes not found</source>
        <translation>Hermes nicht gefunden</translation>
    </message>
    <message>
        <source>Hermes.app found</source>
        <translation>Hermes.app gefunden</translation>
    </message>
    <message>
        <source>hermes CLI found</source>
        <translation>hermes-CLI gefunden</translation>
    </message>
    <message>
        <source>Hermes.app + CLI</source>
        <translation>Hermes.app + CLI</translation>
    </message>
    <message>
        <source>serve online</source>
        <translation>serve online</translation>
    </message>
    <message>
        <source>serve offline</source>
        <translation>serve offline</translation>
    </message>
    <message>
        <source>messaging gateway</source>
        <translation>Nachrichten-Gateway</translation>
    </message>
</context>
<context>
    <name>tarvo::HomeController</name>
    <message>
        <source>Native probe limited: </source>
        <translation>Native Prüfung eingeschränkt: </translation>
    </message>
    <message>
        <source>Could not finish setup. Try Continue with Google.</source>
        <translation>Die Einrichtung konnte nicht abgeschlossen werden. Versuchen Sie „Weiter mit Google“.</translation>
    </message>
    <message>
        <source>Notifications are on. Mentions and agent updates will land here.</source>
        <translation>Benachrichtigungen sind an. Erwähnungen und Neuigkeiten von Agenten landen hier.</translation>
    </message>
    <message>
        <source>TARVO cannot read its settings file %1: %2. Changes last until TARVO quits.</source>
        <translation>TARVO kann seine Einstellungsdatei %1 nicht lesen: %2. Änderungen gelten, bis TARVO beendet wird.</translation>
    </message>
    <message>
        <source>Developer mode · </source>
        <translation>Entwicklermodus · </translation>
    </message>
    <message>
        <source>Production · </source>
        <translation>Produktion · </translation>
    </message>
    <message>
        <source>Opening </source>
        <translation>Öffne </translation>
    </message>
    <message>
        <source>Could not open </source>
        <translation>Konnte nicht öffnen: </translation>
    </message>
    <message>
        <source>Copied </source>
        <translation>Kopiert: </translation>
    </message>
</context>
<context>
    <name>tarvo::HomeFrame</name>
    <message>
        <source>Developer mode</source>
        <translation>Entwicklermodus</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>Produktion</translation>
    </message>
    <message>
        <source>Choose workspace</source>
        <translation>Workspace wählen</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Switch workspace</source>
        <translation>Workspace wechseln</translation>
    </message>
    <message>
        <source>Hermes Desktop</source>
        <translation>Hermes Desktop</translation>
    </message>
    <message>
        <source>Advanced · native tools</source>
        <translation>Erweitert · native Werkzeuge</translation>
    </message>
    <message>
        <source>Copy workspace URL</source>
        <translation>Workspace-URL kopieren</translation>
    </message>
    <message>
        <source>Open %1 in browser</source>
        <translation>%1 im Browser öffnen</translation>
    </message>
    <message>
        <source>Use production (%1)</source>
        <translation>Produktion verwenden (%1)</translation>
    </message>
    <message>
        <source>Developer mode (%1)</source>
        <translation>Entwicklermodus (%1)</translation>
    </message>
    <message>
        <source>DEV</source>
        <translation>DEV</translation>
    </message>
    <message>
        <source>PROD</source>
        <translation>PROD</translation>
    </message>
</context>
<context>
    <name>tarvo::HomePage</name>
    <message>
        <source>Join me on TARVO</source>
        <translation>Komm zu mir auf TARVO</translation>
    </message>
    <message>
        <source>TARVO workspace</source>
        <translation>TARVO-Workspace</translation>
    </message>
    <message>
        <source>Stay on top of escalations</source>
        <translation>Behalten Sie Eskalationen im Blick</translation>
    </message>
    <message>
        <source>When someone writes ^yourhandle, TARVO needs permission to interrupt you — louder than a soft @mention. Enable notifications?</source>
        <translation>Wenn jemand ^IhrName schreibt, braucht TARVO die Erlaubnis, Sie zu unterbrechen – lauter als eine einfache @Erwähnung. Benachrichtigungen aktivieren?</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Aktivieren</translation>
    </message>
</context>
<context>
    <name>tarvo::HubInfoCards</name>
    <message>
        <source>Apple HealthKit</source>
        <translation>Apple HealthKit</translation>
    </message>
    <message>
        <source>Google Health Connect</source>
        <translation>Google Health Connect</translation>
    </message>
    <message>
        <source>Health APIs</source>
        <translation>Gesundheits-APIs</translation>
    </message>
    <message>
        <source>Health Connect</source>
        <translation>Health Connect</translation>
    </message>
    <message>
        <source>Health</source>
        <translation>Gesundheit</translation>
    </message>
    <message>
        <source>Morvena Extensions</source>
        <translation>Morvena-Erweiterungen</translation>
    </message>
    <message>
        <source>Remote marketing and product payloads arrive through the analytics service&apos;s page snippet and app SDK, without an app-store release for each campaign.</source>
        <translation>Marketing- und Produktinhalte kommen über das Seiten-Snippet und das App-SDK des Analysedienstes, ohne für jede Kampagne eine App-Store-Veröffentlichung.</translation>
    </message>
    <message>
        <source>Open settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Opened Morvena Extensions settings</source>
        <translation>Einstellungen der Morvena-Erweiterungen geöffnet</translation>
    </message>
    <message>
        <source>Could not open </source>
        <translation>Konnte nicht öffnen: </translation>
    </message>
    <message>
        <source>Morvena admin catalog</source>
        <translation>Morvena-Verwaltungskatalog</translation>
    </message>
    <message>
        <source>Create or enable extension payloads for partner sites.</source>
        <translation>Erweiterungsinhalte für Partnerseiten anlegen oder aktivieren.</translation>
    </message>
    <message>
        <source>Open catalog</source>
        <translation>Katalog öffnen</translation>
    </message>
    <message>
        <source>Deep links</source>
        <translation>Deep Links</translation>
    </message>
    <message>
        <source>Custom scheme: tarvo://channel/{id}</source>
        <translation>Eigenes Schema: tarvo://channel/{id}</translation>
    </message>
    <message>
        <source>Hermes: tarvo://hermes/open|return|status</source>
        <translation>Hermes: tarvo://hermes/open|return|status</translation>
    </message>
    <message>
        <source>Universal / App Links: workspace hosts</source>
        <translation>Universal / App Links: Workspace-Hosts</translation>
    </message>
    <message>
        <source>Route helper: </source>
        <translation>Routenhelfer: </translation>
    </message>
    <message>
        <source>Platform standards</source>
        <translation>Plattformstandards</translation>
    </message>
    <message>
        <source>Privacy usage strings (Health, Notifications)</source>
        <translation>Datenschutz-Hinweistexte (Gesundheit, Benachrichtigungen)</translation>
    </message>
    <message>
        <source>App Links / associated domains (configure in store)</source>
        <translation>App Links / verknüpfte Domains (im Store einzurichten)</translation>
    </message>
    <message>
        <source>System share</source>
        <translation>Systemweites Teilen</translation>
    </message>
    <message>
        <source>Share workspace</source>
        <translation>Workspace teilen</translation>
    </message>
</context>
<context>
    <name>tarvo::IMessageCard</name>
    <message>
        <source>Optional. Let agents prompt you through iMessage. On this computer TARVO reads a Messages database you choose and sends only where osascript is installed. Off unless you turn it on. No BlueBubbles, no Firebase.</source>
        <translation>Optional. Agenten können Sie über iMessage ansprechen. Auf diesem Computer liest TARVO eine Messages-Datenbank Ihrer Wahl und sendet nur, wo osascript installiert ist. Aus, solange Sie es nicht einschalten. Kein BlueBubbles, kein Firebase.</translation>
    </message>
    <message>
        <source>Off by default. Speaks the BlueBubbles API so Hermes / Tarvo can send.</source>
        <translation>Standardmäßig aus. Spricht die BlueBubbles-API, damit Hermes / Tarvo senden können.</translation>
    </message>
    <message>
        <source>Kept in your login keyring.</source>
        <translation>Im Schlüsselbund Ihrer Anmeldung gespeichert.</translation>
    </message>
    <message>
        <source>No keyring answered: this password lasts until TARVO quits, unless you keep it in the config file (readable by anyone with access to your account).</source>
        <translation>Kein Schlüsselbund hat geantwortet: Dieses Passwort gilt, bis TARVO beendet wird, außer Sie speichern es in der Konfigurationsdatei (lesbar für alle mit Zugriff auf Ihr Konto).</translation>
    </message>
    <message>
        <source>Kept in the config file, as you chose: no keyring answered.</source>
        <translation>Wie gewählt in der Konfigurationsdatei gespeichert: Kein Schlüsselbund hat geantwortet.</translation>
    </message>
    <message>
        <source>Optional agent-prompt channel. A dedicated iMessage account is recommended. Only threads you bind later leave this computer.</source>
        <translation>Optionaler Kanal für Agenten-Anfragen. Ein eigenes iMessage-Konto wird empfohlen. Nur Unterhaltungen, die Sie später verknüpfen, verlassen diesen Computer.</translation>
    </message>
    <message>
        <source>Sending not checked yet</source>
        <translation>Senden noch nicht geprüft</translation>
    </message>
    <message>
        <source>Sending through osascript</source>
        <translation>Senden über osascript</translation>
    </message>
    <message>
        <source>Read only (no osascript)</source>
        <translation>Nur lesen (kein osascript)</translation>
    </message>
    <message>
        <source>osascript cannot reach Messages</source>
        <translation>osascript erreicht Messages nicht</translation>
    </message>
    <message>
        <source>iMessage</source>
        <translation>iMessage</translation>
    </message>
    <message>
        <source>host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Enable agent prompts on iMessage</source>
        <translation>Agenten-Anfragen über iMessage aktivieren</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Grant access</source>
        <translation>Zugriff erlauben</translation>
    </message>
    <message>
        <source>Choose database…</source>
        <translation>Datenbank wählen…</translation>
    </message>
    <message>
        <source>Test send</source>
        <translation>Testnachricht senden</translation>
    </message>
    <message>
        <source>Messages database</source>
        <translation>Messages-Datenbank</translation>
    </message>
    <message>
        <source>iMessage account</source>
        <translation>iMessage-Konto</translation>
    </message>
    <message>
        <source>Dedicated</source>
        <translation>Eigenes Konto</translation>
    </message>
    <message>
        <source>Personal</source>
        <translation>Persönlich</translation>
    </message>
    <message>
        <source>API password</source>
        <translation>API-Passwort</translation>
    </message>
    <message>
        <source>Reveal</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Neues Passwort</translation>
    </message>
    <message>
        <source>Keep in config file</source>
        <translation>In der Konfigurationsdatei speichern</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Verbergen</translation>
    </message>
    <message>
        <source>Database readable</source>
        <translation>Datenbank lesbar</translation>
    </message>
    <message>
        <source>Need a readable database</source>
        <translation>Lesbare Datenbank nötig</translation>
    </message>
    <message>
        <source>Personal account</source>
        <translation>Persönliches Konto</translation>
    </message>
    <message>
        <source>Dedicated account</source>
        <translation>Eigenes Konto</translation>
    </message>
    <message>
        <source>Sending needs osascript, which this computer does not have. Reading messages works without it.</source>
        <translation>Zum Senden ist osascript nötig, das auf diesem Computer fehlt. Nachrichten lesen geht auch ohne.</translation>
    </message>
    <message>
        <source>TARVO is the host at %1 (BlueBubbles.app not required)</source>
        <translation>TARVO ist der Host unter %1 (BlueBubbles.app nicht nötig)</translation>
    </message>
    <message>
        <source>Recent threads (not synced until bound)</source>
        <translation>Letzte Unterhaltungen (erst nach dem Verknüpfen synchronisiert)</translation>
    </message>
</context>
<context>
    <name>tarvo::IMessageHubCard</name>
    <message>
        <source>Sending iMessage…</source>
        <translation>iMessage wird gesendet…</translation>
    </message>
    <message>
        <source>The iMessage host has no API password to show</source>
        <translation>Der iMessage-Host hat kein API-Passwort zum Anzeigen</translation>
    </message>
    <message>
        <source>API password copied</source>
        <translation>API-Passwort kopiert</translation>
    </message>
    <message>
        <source>New API password set; agents must use it from now on</source>
        <translation>Neues API-Passwort gesetzt; Agenten müssen ab jetzt dieses verwenden</translation>
    </message>
    <message>
        <source>API password kept in the config file</source>
        <translation>API-Passwort in der Konfigurationsdatei gespeichert</translation>
    </message>
    <message>
        <source>iMessage host off — agents will not text this account</source>
        <translation>iMessage-Host aus – Agenten schreiben diesem Konto nicht</translation>
    </message>
    <message>
        <source>iMessage host %1</source>
        <translation>iMessage-Host %1</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>startet</translation>
    </message>
    <message>
        <source>Account mode: personal</source>
        <translation>Kontomodus: persönlich</translation>
    </message>
    <message>
        <source>Account mode: dedicated</source>
        <translation>Kontomodus: eigenes Konto</translation>
    </message>
    <message>
        <source>Sent via %1 to %2</source>
        <translation>Über %1 an %2 gesendet</translation>
    </message>
    <message>
        <source>Send failed: %1</source>
        <translation>Senden fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Messages database not changed: %1</source>
        <translation>Messages-Datenbank nicht geändert: %1</translation>
    </message>
    <message>
        <source>Reading the Messages database at %1</source>
        <translation>Lese die Messages-Datenbank unter %1</translation>
    </message>
</context>
<context>
    <name>tarvo::IMessageTestDialog</name>
    <message>
        <source>Test iMessage</source>
        <translation>iMessage testen</translation>
    </message>
    <message>
        <source>Phone or e-mail</source>
        <translation>Telefon oder E-Mail</translation>
    </message>
    <message>
        <source>Body</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
</context>
<context>
    <name>tarvo::ImessageTestDialog</name>
    <message>
        <source>TARVO iMessage host test</source>
        <translation>Test des TARVO-iMessage-Hosts</translation>
    </message>
</context>
<context>
    <name>tarvo::LinkRouter</name>
    <message>
        <source>Hermes returned: </source>
        <translation>Hermes meldet: </translation>
    </message>
    <message>
        <source>Hermes returned (</source>
        <translation>Hermes meldet (</translation>
    </message>
</context>
<context>
    <name>tarvo::LoadErrorText</name>
    <message>
        <source>the workspace</source>
        <translation>den Workspace</translation>
    </message>
    <message>
        <source>TARVO could not make a secure connection to %1</source>
        <translation>TARVO konnte %1 nicht sicher erreichen</translation>
    </message>
    <message>
        <source>This computer is offline, so TARVO could not reach %1</source>
        <translation>Dieser Computer ist offline, daher konnte TARVO %1 nicht erreichen</translation>
    </message>
    <message>
        <source>%1 took too long to answer</source>
        <translation>Das Warten auf %1 dauerte zu lange</translation>
    </message>
    <message>
        <source>TARVO could not reach %1</source>
        <translation>TARVO konnte %1 nicht erreichen</translation>
    </message>
    <message>
        <source>TARVO could not load %1</source>
        <translation>TARVO konnte %1 nicht laden</translation>
    </message>
</context>
<context>
    <name>tarvo::MediaCard</name>
    <message>
        <source>Requesting mic access + scanning devices…</source>
        <translation>Mikrofonzugriff wird angefragt, Geräte werden gesucht…</translation>
    </message>
    <message>
        <source>Huddle-ready: </source>
        <translation>Bereit für Huddles: </translation>
    </message>
    <message>
        <source> · default mic: </source>
        <translation> · Standardmikrofon: </translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Mikro</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Cam</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Audio huddles · device discovery</source>
        <translation>Audio-Huddles · Geräteerkennung</translation>
    </message>
    <message>
        <source>Discover devices</source>
        <translation>Geräte suchen</translation>
    </message>
    <message>
        <source>Discovered media</source>
        <translation>Gefundene Mediengeräte</translation>
    </message>
    <message>
        <source>Re-scan devices</source>
        <translation>Geräte erneut suchen</translation>
    </message>
</context>
<context>
    <name>tarvo::MediaDeviceDiscovery</name>
    <message>
        <source>Native media channel not registered — rebuild the Silicon app</source>
        <translation>Nativer Medienkanal nicht registriert – bauen Sie die Silicon-App neu</translation>
    </message>
</context>
<context>
    <name>tarvo::MediaDeviceInventory</name>
    <message>
        <source> mic · </source>
        <translation> Mikrofon · </translation>
    </message>
    <message>
        <source> speaker · </source>
        <translation> Lautsprecher · </translation>
    </message>
    <message>
        <source> camera</source>
        <translation> Kamera</translation>
    </message>
    <message>
        <source>Unexpected discovery payload</source>
        <translation>Unerwartete Antwort der Geräteerkennung</translation>
    </message>
    <message>
        <source>Unknown device</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
</context>
<context>
    <name>tarvo::MessagesDatabaseChooser</name>
    <message>
        <source>Choose the Messages database</source>
        <translation>Messages-Datenbank wählen</translation>
    </message>
    <message>
        <source>Messages databases (*.db);;All files (*)</source>
        <translation>Messages-Datenbanken (*.db);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>tarvo::NativeHubPage</name>
    <message>
        <source>Share: </source>
        <translation>Teilen: </translation>
    </message>
    <message>
        <source>Native integrations</source>
        <translation>Native Integrationen</translation>
    </message>
    <message>
        <source>Deep OS integration</source>
        <translation>Tiefe Systemintegration</translation>
    </message>
    <message>
        <source>Sharing, </source>
        <translation>Teilen, </translation>
    </message>
    <message>
        <source>, notifications, Hermes Desktop, optional iMessage / SMS hosts, media device discovery, deep links — computer integration the browser install cannot match.</source>
        <translation>, Benachrichtigungen, Hermes Desktop, optionale iMessage-/SMS-Hosts, Geräteerkennung, Deep Links – Systemintegration, die eine Browser-Installation nicht bieten kann.</translation>
    </message>
    <message>
        <source>Native integrations docs</source>
        <translation>Dokumentation der nativen Integrationen</translation>
    </message>
    <message>
        <source>Docs path copied</source>
        <translation>Pfad zur Dokumentation kopiert</translation>
    </message>
</context>
<context>
    <name>tarvo::NotificationSettingsSection</name>
    <message>
        <source>Notifications are not available: %1.</source>
        <translation>Benachrichtigungen sind nicht verfügbar: %1.</translation>
    </message>
    <message>
        <source>Notifications were not allowed.</source>
        <translation>Benachrichtigungen wurden nicht erlaubt.</translation>
    </message>
    <message>
        <source>Escalations (^handle) are louder than soft @mentions: push, login popup, and optional email.</source>
        <translation>Eskalationen (^name) sind lauter als einfache @Erwähnungen: Push, Hinweis bei der Anmeldung und optional E-Mail.</translation>
    </message>
    <message>
        <source>Enable notifications</source>
        <translation>Benachrichtigungen aktivieren</translation>
    </message>
    <message>
        <source>Push on escalations (^)</source>
        <translation>Push bei Eskalationen (^)</translation>
    </message>
    <message>
        <source>High-priority channel — always recommended</source>
        <translation>Kanal mit hoher Priorität – immer empfohlen</translation>
    </message>
    <message>
        <source>Push on soft mentions (@)</source>
        <translation>Push bei einfachen Erwähnungen (@)</translation>
    </message>
    <message>
        <source>Optional — can stay quiet</source>
        <translation>Optional – darf still bleiben</translation>
    </message>
    <message>
        <source>Email on escalations</source>
        <translation>E-Mail bei Eskalationen</translation>
    </message>
    <message>
        <source>Via SendGrid Extension when connected</source>
        <translation>Über die SendGrid-Erweiterung, wenn verbunden</translation>
    </message>
    <message>
        <source>The setting could not be saved; it is unchanged.</source>
        <translation>Die Einstellung konnte nicht gespeichert werden; sie bleibt unverändert.</translation>
    </message>
</context>
<context>
    <name>tarvo::NotificationsCard</name>
    <message>
        <source>Notifications authorized</source>
        <translation>Benachrichtigungen erlaubt</translation>
    </message>
    <message>
        <source>Notification permission denied</source>
        <translation>Benachrichtigungen verweigert</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Enable notifications</source>
        <translation>Benachrichtigungen aktivieren</translation>
    </message>
    <message>
        <source>Send test alert</source>
        <translation>Testmeldung senden</translation>
    </message>
</context>
<context>
    <name>tarvo::NuggetStage</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Related</source>
        <translation>Verwandt</translation>
    </message>
    <message>
        <source>Open </source>
        <translation>Öffnen: </translation>
    </message>
</context>
<context>
    <name>tarvo::OnDeviceIntelligence</name>
    <message>
        <source>On-device intelligence is not available in this app.</source>
        <translation>KI auf dem Gerät ist in dieser App nicht verfügbar.</translation>
    </message>
</context>
<context>
    <name>tarvo::PageShare</name>
    <message>
        <source>Open this conversation in TARVO</source>
        <translation>Diese Unterhaltung in TARVO öffnen</translation>
    </message>
</context>
<context>
    <name>tarvo::PushDistributorSection</name>
    <message>
        <source>Push distributor</source>
        <translation>Push-Verteiler</translation>
    </message>
    <message>
        <source>Looking for push distributors…</source>
        <translation>Suche nach Push-Verteilern…</translation>
    </message>
    <message>
        <source>The session bus did not answer: push is off.</source>
        <translation>Der Sitzungsbus hat nicht geantwortet: Push ist aus.</translation>
    </message>
    <message>
        <source>No push distributor is running: push is off, alerts still work.</source>
        <translation>Kein Push-Verteiler läuft: Push ist aus, Meldungen funktionieren weiterhin.</translation>
    </message>
    <message>
        <source>TARVO registers for push with %1.</source>
        <translation>TARVO meldet sich bei %1 für Push an.</translation>
    </message>
    <message>
        <source>%1, the distributor you chose, is not running: push is off. Choose another or start it.</source>
        <translation>%1, der gewählte Verteiler, läuft nicht: Push ist aus. Wählen Sie einen anderen oder starten Sie ihn.</translation>
    </message>
    <message>
        <source>TARVO registers for push with %1, the only one running.</source>
        <translation>TARVO meldet sich für Push bei %1 an, dem einzigen laufenden Verteiler.</translation>
    </message>
    <message>
        <source>Several push distributors are running. Choose the one TARVO should give its push address to; until then push is off.</source>
        <translation>Mehrere Push-Verteiler laufen. Wählen Sie den, dem TARVO seine Push-Adresse geben soll; bis dahin ist Push aus.</translation>
    </message>
</context>
<context>
    <name>tarvo::QtWebView</name>
    <message>
        <source>No spelling suggestions</source>
        <translation>Keine Rechtschreibvorschläge</translation>
    </message>
</context>
<context>
    <name>tarvo::SettingsFileNotice</name>
    <message>
        <source>All settings were reset.</source>
        <translation>Alle Einstellungen wurden zurückgesetzt.</translation>
    </message>
    <message>
        <source>Some settings were reset.</source>
        <translation>Einige Einstellungen wurden zurückgesetzt.</translation>
    </message>
    <message>
        <source>These settings were reset: %1.</source>
        <translation>Diese Einstellungen wurden zurückgesetzt: %1.</translation>
    </message>
    <message>
        <source>TARVO could not read its settings file %1 (%2). %3</source>
        <translation>TARVO konnte seine Einstellungsdatei %1 nicht lesen (%2). %3</translation>
    </message>
    <message>
        <source>TARVO could not read its settings file (%1); it was kept as %2. %3</source>
        <translation>TARVO konnte seine Einstellungsdatei nicht lesen (%1); sie wurde als %2 aufbewahrt. %3</translation>
    </message>
    <message>
        <source>TARVO could not save its settings: the disk is full</source>
        <translation>TARVO konnte seine Einstellungen nicht speichern: Der Datenträger ist voll</translation>
    </message>
    <message>
        <source>TARVO could not save its settings: %1 cannot be written (%2). Changes last until TARVO quits.</source>
        <translation>TARVO konnte seine Einstellungen nicht speichern: %1 ist nicht beschreibbar (%2). Änderungen gelten, bis TARVO beendet wird.</translation>
    </message>
    <message>
        <source>TARVO could not save its settings to %1 (%2). Changes last until TARVO quits.</source>
        <translation>TARVO konnte seine Einstellungen nicht in %1 speichern (%2). Änderungen gelten, bis TARVO beendet wird.</translation>
    </message>
</context>
<context>
    <name>tarvo::SettingsPage</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Settings sections</source>
        <translation>Bereiche der Einstellungen</translation>
    </message>
</context>
<context>
    <name>tarvo::SharingService</name>
    <message>
        <source>no share sheet</source>
        <translation>kein Teilen-Dialog</translation>
    </message>
</context>
<context>
    <name>tarvo::ShellDownloads</name>
    <message>
        <source>Open %1?</source>
        <translation>%1 öffnen?</translation>
    </message>
    <message>
        <source>%1 can run programs on this computer. Open it only if you trust where it came from.</source>
        <translation>%1 kann Programme auf diesem Computer ausführen. Öffnen Sie die Datei nur, wenn Sie ihrer Herkunft vertrauen.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>tarvo::ShellErrorPane</name>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Sign in with Google</source>
        <translation>Mit Google anmelden</translation>
    </message>
    <message>
        <source>Open in browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>Could not load this space</source>
        <translation>Dieser Bereich konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>The workspace</source>
        <translation>Der Workspace</translation>
    </message>
    <message>
        <source>You are signed out of this space</source>
        <translation>Sie sind von diesem Bereich abgemeldet</translation>
    </message>
    <message>
        <source>%1 asks you to sign in again. Sign in once, then stay in the app.</source>
        <translation>%1 bittet Sie, sich erneut anzumelden. Melden Sie sich einmal an und bleiben Sie dann in der App.</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>The page stopped unexpectedly</source>
        <translation>Die Seite wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>It stopped again soon after TARVO reloaded it. Reload it when you are ready.</source>
        <translation>Sie wurde kurz nach dem Neuladen durch TARVO erneut beendet. Laden Sie sie neu, wenn Sie so weit sind.</translation>
    </message>
    <message>
        <source>Its process ended (exit code %1).</source>
        <translation>Ihr Prozess wurde beendet (Exit-Code %1).</translation>
    </message>
    <message>
        <source>Its process ended with an error (exit code %1).</source>
        <translation>Ihr Prozess endete mit einem Fehler (Exit-Code %1).</translation>
    </message>
    <message>
        <source>Its process crashed (exit code %1).</source>
        <translation>Ihr Prozess ist abgestürzt (Exit-Code %1).</translation>
    </message>
    <message>
        <source>Its process was killed (exit code %1).</source>
        <translation>Ihr Prozess wurde abgebrochen (Exit-Code %1).</translation>
    </message>
    <message>
        <source>Trying again in %1 s…</source>
        <translation>Neuer Versuch in %1 s…</translation>
    </message>
    <message>
        <source>Will try again when the network is back.</source>
        <translation>Neuer Versuch, sobald das Netzwerk wieder da ist.</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>tarvo::ShellMenuBar</name>
    <message>
        <source>&amp;TARVO</source>
        <translation>&amp;TARVO</translation>
    </message>
    <message>
        <source>About TARVO</source>
        <translation>Über TARVO</translation>
    </message>
    <message>
        <source>On-device brief</source>
        <translation>Kurzfassung auf dem Gerät</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Hide TARVO</source>
        <translation>TARVO ausblenden</translation>
    </message>
    <message>
        <source>Quit TARVO</source>
        <translation>TARVO beenden</translation>
    </message>
    <message>
        <source>Find in Page…</source>
        <translation>Auf der Seite suchen…</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Gehe zu</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>Private agents</source>
        <translation>Private Agenten</translation>
    </message>
    <message>
        <source>Switch space</source>
        <translation>Bereich wechseln</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Originalgröße</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>&amp;Agents</source>
        <translation>Ag&amp;enten</translation>
    </message>
    <message>
        <source>Claude</source>
        <translation>Claude</translation>
    </message>
    <message>
        <source>Grok</source>
        <translation>Grok</translation>
    </message>
    <message>
        <source>Hermes</source>
        <translation>Hermes</translation>
    </message>
    <message>
        <source>&amp;Conversation</source>
        <translation>&amp;Unterhaltung</translation>
    </message>
    <message>
        <source>Share conversation</source>
        <translation>Unterhaltung teilen</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>Open in browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>Re-authenticate</source>
        <translation>Erneut anmelden</translation>
    </message>
</context>
<context>
    <name>tarvo::ShellSignIn</name>
    <message>
        <source>Sign-in is already open in the browser — finish it there, or open it again.</source>
        <translation>Die Anmeldung ist bereits im Browser geöffnet – schließen Sie sie dort ab oder öffnen Sie sie erneut.</translation>
    </message>
    <message>
        <source>Could not open the browser to sign in.</source>
        <translation>Der Browser für die Anmeldung konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Opening Google in the browser — come back here after it finishes.</source>
        <translation>Google wird im Browser geöffnet – kommen Sie danach hierher zurück.</translation>
    </message>
    <message>
        <source>Opened the sign-in page in the browser again.</source>
        <translation>Die Anmeldeseite wurde erneut im Browser geöffnet.</translation>
    </message>
</context>
<context>
    <name>tarvo::ShellSignInBanner</name>
    <message>
        <source>Workspace session is not in this window yet. Sign in once, then stay in the app.</source>
        <translation>Die Workspace-Sitzung ist noch nicht in diesem Fenster. Melden Sie sich einmal an und bleiben Sie dann in der App.</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
</context>
<context>
    <name>tarvo::ShellSignInTexts</name>
    <message>
        <source>Finish signing in in the browser; TARVO brings you back here.</source>
        <translation>Schließen Sie die Anmeldung im Browser ab; TARVO bringt Sie hierher zurück.</translation>
    </message>
    <message>
        <source>Open browser again</source>
        <translation>Browser erneut öffnen</translation>
    </message>
</context>
<context>
    <name>tarvo::ShortcutsWindow</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source> or </source>
        <translation> oder </translation>
    </message>
</context>
<context>
    <name>tarvo::SignInFlow</name>
    <message>
        <source>Continue with Google…</source>
        <translation>Weiter mit Google…</translation>
    </message>
    <message>
        <source>Finish Google Workspace in the browser — we will bring you back.</source>
        <translation>Schließen Sie Google Workspace im Browser ab – wir bringen Sie zurück.</translation>
    </message>
    <message>
        <source>Could not open Google sign-in</source>
        <translation>Die Google-Anmeldung konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Sign-in cancelled</source>
        <translation>Anmeldung abgebrochen</translation>
    </message>
    <message>
        <source>Signed in as </source>
        <translation>Angemeldet als </translation>
    </message>
    <message>
        <source>Native Google sign-in failed: </source>
        <translation>Native Google-Anmeldung fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Native Google sign-in failed — falling back to system browser…</source>
        <translation>Native Google-Anmeldung fehlgeschlagen – weiter mit dem Systembrowser…</translation>
    </message>
    <message>
        <source>Finish Google in the browser, then we will return you to the app.</source>
        <translation>Schließen Sie Google im Browser ab, dann bringen wir Sie zurück in die App.</translation>
    </message>
    <message>
        <source>Could not open sign-in</source>
        <translation>Die Anmeldung konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Signed in — planting workspace session…</source>
        <translation>Angemeldet – Workspace-Sitzung wird eingerichtet…</translation>
    </message>
    <message>
        <source>Signed in — opening workspace…</source>
        <translation>Angemeldet – Workspace wird geöffnet…</translation>
    </message>
    <message>
        <source>Could not open the browser</source>
        <translation>Der Browser konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>That sign-in link was not started from this app. Use Continue with Google to sign in.</source>
        <translation>Dieser Anmeldelink wurde nicht in dieser App gestartet. Melden Sie sich über „Weiter mit Google“ an.</translation>
    </message>
</context>
<context>
    <name>tarvo::SignedInHome</name>
    <message>
        <source>Your spaces</source>
        <translation>Ihre Bereiche</translation>
    </message>
    <message>
        <source>Pick Private or a product workspace.</source>
        <translation>Wählen Sie „Privat“ oder einen Produkt-Workspace.</translation>
    </message>
    <message>
        <source>Choose workspace</source>
        <translation>Workspace wählen</translation>
    </message>
    <message>
        <source>Switch workspace</source>
        <translation>Workspace wechseln</translation>
    </message>
    <message>
        <source>Hermes Desktop</source>
        <translation>Hermes Desktop</translation>
    </message>
    <message>
        <source>Continue to %1</source>
        <translation>Weiter zu %1</translation>
    </message>
    <message>
        <source>Developer mode uses %1. Private and orgs stay on local Caddy.</source>
        <translation>Der Entwicklermodus verwendet %1. „Privat“ und Organisationen bleiben auf dem lokalen Caddy.</translation>
    </message>
    <message>
        <source>Private is %1 agents. Orgs are product hosts. Console stays on the web.</source>
        <translation>„Privat“ sind die Agenten auf %1. Organisationen sind Produkt-Hosts. Die Konsole bleibt im Web.</translation>
    </message>
    <message>
        <source>Re-authenticate</source>
        <translation>Erneut anmelden</translation>
    </message>
</context>
<context>
    <name>tarvo::SitePermissionsSection</name>
    <message>
        <source>What workspace pages may use. Revoke an answer and the page asks again the next time it needs it.</source>
        <translation>Was Workspace-Seiten verwenden dürfen. Widerrufen Sie eine Antwort, fragt die Seite beim nächsten Mal erneut.</translation>
    </message>
    <message>
        <source>No page has asked yet.</source>
        <translation>Bisher hat keine Seite gefragt.</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Erlaubt</translation>
    </message>
    <message>
        <source>Not allowed</source>
        <translation>Nicht erlaubt</translation>
    </message>
    <message>
        <source> for </source>
        <translation> für </translation>
    </message>
    <message>
        <source>Revoke</source>
        <translation>Widerrufen</translation>
    </message>
</context>
<context>
    <name>tarvo::SiteSettingsStore</name>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Microphone and camera</source>
        <translation>Mikrofon und Kamera</translation>
    </message>
    <message>
        <source>Screen sharing</source>
        <translation>Bildschirmfreigabe</translation>
    </message>
</context>
<context>
    <name>tarvo::SpellingSection</name>
    <message>
        <source>No spelling dictionaries are installed, so spell check is off. Install a hunspell dictionary for your language to turn it on.</source>
        <translation>Es sind keine Wörterbücher installiert, daher ist die Rechtschreibprüfung aus. Installieren Sie ein hunspell-Wörterbuch für Ihre Sprache, um sie einzuschalten.</translation>
    </message>
    <message>
        <source>Text you type in the workspace is checked in the languages turned on here.</source>
        <translation>Text, den Sie im Workspace eingeben, wird in den hier eingeschalteten Sprachen geprüft.</translation>
    </message>
    <message>
        <source>The setting could not be saved; it is unchanged.</source>
        <translation>Die Einstellung konnte nicht gespeichert werden; sie bleibt unverändert.</translation>
    </message>
</context>
<context>
    <name>tarvo::SubPage</name>
    <message>
        <source>Back (Esc)</source>
        <translation>Zurück (Esc)</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>tarvo::TarvoDaypartControl</name>
    <message>
        <source>Noon</source>
        <translation>Mittag</translation>
    </message>
    <message>
        <source>Eve</source>
        <translation>Abend</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Atmosphere</source>
        <translation>Stimmung</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>Früh</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>Nachm.</translation>
    </message>
</context>
<context>
    <name>tarvo::TrayBridge</name>
    <message>
        <source>TARVO — 1 escalation</source>
        <translation>TARVO – 1 Eskalation</translation>
    </message>
    <message numerus="yes">
        <source>TARVO — %n escalations</source>
        <translation>
            <numerusform>TARVO – %n Eskalation</numerusform>
            <numerusform>TARVO – %n Eskalationen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tarvo::UpdateBanner</name>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
</context>
<context>
    <name>tarvo::WelcomePanel</name>
    <message>
        <source>Channels for humans and agents</source>
        <translation>Kanäle für Menschen und Agenten</translation>
    </message>
    <message>
        <source>Sign in with Google Workspace in the browser, then choose Private or a workspace.</source>
        <translation>Melden Sie sich im Browser mit Google Workspace an und wählen Sie dann „Privat“ oder einen Workspace.</translation>
    </message>
    <message>
        <source>Sign in with Google Workspace, then choose Private or an org.</source>
        <translation>Melden Sie sich mit Google Workspace an und wählen Sie dann „Privat“ oder eine Organisation.</translation>
    </message>
    <message>
        <source>Continue with Google</source>
        <translation>Weiter mit Google</translation>
    </message>
    <message>
        <source>Sign in through your browser</source>
        <translation>Über Ihren Browser anmelden</translation>
    </message>
    <message>
        <source>Choose workspace</source>
        <translation>Workspace wählen</translation>
    </message>
</context>
<context>
    <name>tarvo::WindowShortcuts</name>
    <message>
        <source>Every page</source>
        <translation>Jede Seite</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Close the window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Back to the page before</source>
        <translation>Zurück zur vorherigen Seite</translation>
    </message>
    <message>
        <source>Workspace: %1</source>
        <translation>Workspace: %1</translation>
    </message>
    <message>
        <source>Workspace: Go</source>
        <translation>Workspace: Gehe zu</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>%1 öffnen</translation>
    </message>
</context>
<context>
    <name>tarvo::WorkspaceOpener</name>
    <message>
        <source>Opening </source>
        <translation>Öffne </translation>
    </message>
    <message>
        <source>Session ready · </source>
        <translation>Sitzung bereit · </translation>
    </message>
    <message>
        <source>Needs sign-in — use the login button if stuck</source>
        <translation>Anmeldung nötig – nutzen Sie die Anmeldeschaltfläche, falls es hängt</translation>
    </message>
</context>
<context>
    <name>tarvo::WorkspacePickerPage</name>
    <message>
        <source>Choose a space</source>
        <translation>Bereich wählen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Betreten</translation>
    </message>
    <message>
        <source>Where do you want to go?</source>
        <translation>Wohin möchten Sie?</translation>
    </message>
    <message>
        <source>Private is always yours; product workspaces are org memberships.</source>
        <translation>„Privat“ gehört immer Ihnen; Produkt-Workspaces sind Mitgliedschaften in Organisationen.</translation>
    </message>
    <message>
        <source> — Private is always yours; product workspaces are memberships you enter on purpose.</source>
        <translation> – „Privat“ gehört immer Ihnen; Produkt-Workspaces sind Mitgliedschaften, die Sie bewusst betreten.</translation>
    </message>
    <message>
        <source>Platform </source>
        <translation>Plattform </translation>
    </message>
    <message>
        <source>Refresh the workspace list</source>
        <translation>Workspace-Liste aktualisieren</translation>
    </message>
</context>
<context>
    <name>tarvo::WorkspaceShellPage</name>
    <message>
        <source>Console and integrations open in the browser — this app is for chat.</source>
        <translation>Konsole und Integrationen öffnen sich im Browser – diese App ist zum Chatten da.</translation>
    </message>
    <message>
        <source>The web engine is not available in this build.</source>
        <translation>Die Web-Engine ist in diesem Build nicht verfügbar.</translation>
    </message>
</context>
<context>
    <name>tarvo::WorkspaceTarget</name>
    <message>
        <source>Private</source>
        <translation>Privat</translation>
    </message>
    <message>
        <source>Just you and your agents</source>
        <translation>Nur Sie und Ihre Agenten</translation>
    </message>
</context>
<context>
    <name>tarvo::downloads</name>
    <message>
        <source>Save download as</source>
        <translation>Download speichern unter</translation>
    </message>
</context>
<context>
    <name>tarvo::host::CommandLine</name>
    <message>
        <source>TARVO desktop</source>
        <translation>TARVO für den Desktop</translation>
    </message>
    <message>
        <source>Print the version and exit.</source>
        <translation>Die Version ausgeben und beenden.</translation>
    </message>
    <message>
        <source>Start this run against the local development stack.</source>
        <translation>Diesen Lauf mit der lokalen Entwicklungsumgebung starten.</translation>
    </message>
    <message>
        <source>Start without showing the window (the push service starts TARVO this way); it shows when an alert is clicked.</source>
        <translation>Ohne sichtbares Fenster starten (so startet der Push-Dienst TARVO); es erscheint, wenn eine Meldung angeklickt wird.</translation>
    </message>
    <message>
        <source>Save a PNG of the window after start-up and quit.</source>
        <translation>Nach dem Start ein PNG des Fensters speichern und beenden.</translation>
    </message>
    <message>
        <source>Before the screenshot, click the button of this name (given again, one after the other).</source>
        <translation>Vor dem Bildschirmfoto die Schaltfläche mit diesem Namen anklicken (mehrfach angegeben: nacheinander).</translation>
    </message>
    <message>
        <source>Before the screenshot, wait until the widget of this name is shown.</source>
        <translation>Vor dem Bildschirmfoto warten, bis das Element mit diesem Namen angezeigt wird.</translation>
    </message>
    <message>
        <source>Shoot this menu popped up instead of the window; &quot;menu/submenu&quot; opens its submenu too.</source>
        <translation>Statt des Fensters dieses Menü geöffnet aufnehmen; „menu/submenu“ öffnet auch sein Untermenü.</translation>
    </message>
    <message>
        <source>After the click, type this text into what has the focus.</source>
        <translation>Nach dem Klick diesen Text in das fokussierte Element tippen.</translation>
    </message>
    <message>
        <source>A tarvo:// or web link.</source>
        <translation>Ein tarvo://- oder Web-Link.</translation>
    </message>
</context>
<context>
    <name>tarvo::host::DatabaseChoice</name>
    <message>
        <source>No Messages database was chosen.</source>
        <translation>Es wurde keine Messages-Datenbank gewählt.</translation>
    </message>
    <message>
        <source>The Messages database needs a full path, not %1.</source>
        <translation>Die Messages-Datenbank braucht einen vollständigen Pfad, nicht %1.</translation>
    </message>
    <message>
        <source>%1 is a link that leads to no file.</source>
        <translation>%1 ist ein Link, der auf keine Datei zeigt.</translation>
    </message>
    <message>
        <source>There is no file at %1.</source>
        <translation>Unter %1 gibt es keine Datei.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>TARVO may not read %1.</source>
        <translation>TARVO darf %1 nicht lesen.</translation>
    </message>
</context>
<context>
    <name>tarvo::host::IMessageStore</name>
    <message>
        <source>Messages database not found at %1. Choose it in TARVO&apos;s iMessage card.</source>
        <translation>Keine Messages-Datenbank unter %1 gefunden. Wählen Sie sie in der iMessage-Karte von TARVO.</translation>
    </message>
    <message>
        <source>. Check that TARVO may read this file.</source>
        <translation>. Prüfen Sie, ob TARVO diese Datei lesen darf.</translation>
    </message>
    <message>
        <source>Cannot query the Messages database (%1). Check that TARVO may read this file.</source>
        <translation>Die Messages-Datenbank kann nicht abgefragt werden (%1). Prüfen Sie, ob TARVO diese Datei lesen darf.</translation>
    </message>
</context>
<context>
    <name>tarvo::host::MainWindow</name>
    <message>
        <source>App entry failed with %1</source>
        <translation>Der Start der App ist mit %1 fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>tarvo::host::OsascriptRunner</name>
    <message>
        <source>Sending needs osascript, which this computer does not have. Reading messages works without it.</source>
        <translation>Zum Senden ist osascript nötig, das auf diesem Computer fehlt. Nachrichten lesen geht auch ohne.</translation>
    </message>
</context>
<context>
    <name>tarvo::host::TrayChannel</name>
    <message>
        <source>Open TARVO</source>
        <translation>TARVO öffnen</translation>
    </message>
    <message>
        <source>Escalations</source>
        <translation>Eskalationen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Nicht stören</translation>
    </message>
    <message>
        <source>For 1 hour</source>
        <translation>Für 1 Stunde</translation>
    </message>
    <message>
        <source>Until tomorrow</source>
        <translation>Bis morgen</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>tarvo::platform::ShareDialog</name>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <source>Copy text</source>
        <translation>Text kopieren</translation>
    </message>
    <message>
        <source>Send by e-mail</source>
        <translation>Per E-Mail senden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Could not reach the clipboard.</source>
        <translation>Die Zwischenablage ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>Could not open an e-mail app. Copy the link instead.</source>
        <translation>Es konnte keine E-Mail-App geöffnet werden. Kopieren Sie stattdessen den Link.</translation>
    </message>
</context>
<context>
    <name>tarvo::platform::spelling</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>tarvo::shell</name>
    <message>
        <source>Could not read the text of this page.</source>
        <translation>Der Text dieser Seite konnte nicht gelesen werden.</translation>
    </message>
</context>
</TS>
