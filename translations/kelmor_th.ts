<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th" sourcelanguage="en_US">
<context>
    <name>BrowserScreen</name>
    <message>
        <source>Leave this page?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What you typed into this page&apos;s form will be lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a traveller first: Autofill fills forms from a passport profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a traveller first: Autofill fills forms from the chosen profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trip saved</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CountryBookmarks</name>
    <message>
        <source>Thailand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TDAC (Arrival Card)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TM30 (Residence Notification)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DTV e-Visa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thailand Privilege (Elite Visa)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thailand Immigration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ICA e-Services</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SG Arrival Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Malaysia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Malaysia Digital Arrival Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>eVISA Malaysia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>United States</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EVUS (Electronic Visa Update System)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ESTA (Visa Waiver Program)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DateField</name>
    <message>
        <source>Choose a date</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirstStartBar</name>
    <message>
        <source>Add a traveller first: Kelmor fills forms from a passport profile, made from a photo of the passport, its machine-readable lines, or typed by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add traveller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InterfaceLanguage</name>
    <message>
        <source>System</source>
        <comment>the interface language: as the desktop&apos;s</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LauncherBar</name>
    <message>
        <source>Country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Popular visa / arrival links</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings / Profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set as homepage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>site</source>
        <comment>the homepage when it has no name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set %1 as homepage</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MrzPasteDialog</name>
    <message>
        <source>Paste the MRZ lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type or paste the two lines at the bottom of the passport&apos;s photo page (three lines on an ID card), as they are printed, with every &lt;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine-readable zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill the form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type or paste the lines first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These lines are not a machine-readable zone: a passport has two lines of 44 characters, an ID card two of 36 or three of 30, made of A–Z, 0–9 and &lt;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the document number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the date of birth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the date of expiry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the personal number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the whole zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The check digit of %1 does not match.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The check digits of %1 do not match.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A character is probably mistyped: compare the lines with the passport.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NavigationBar</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search or enter address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PassportImageDrop</name>
    <message>
        <source>Drop one passport image at a time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only a passport image (JPG, PNG or HEIC) can make a profile.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PassportImport</name>
    <message>
        <source>Check the details read from the photo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PassportValidity</name>
    <message>
        <source>Passport expired %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passport expires %1: many countries need six months</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expired</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expires soon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 • %2</source>
        <comment>a profile in a list, then its passport&apos;s badge</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PhotoRefusedDialog</name>
    <message>
        <source>The photo could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try another photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste the MRZ lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter by hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No machine-readable zone was found in this photo: the two lines of letters, digits and &lt;&lt;&lt; at the bottom of the passport&apos;s photo page (three lines on the back of an ID card). Take the photo with the whole page in the picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lines at the bottom of the page are too blurred or too small to read. Take the photo again closer to the page, in even light, and hold still.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What was read does not match the check digits printed in the zone, so it was not used. Type the lines as they are printed, or enter the details by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the passport number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the date of birth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the date of expiry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the issuing country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the nationality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a field of the zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The zone was found, but %1 could not be read with certainty, so nothing was guessed. A sharper photo without glare on the lines may read; or type the lines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The passport reader could not read this photo. Try a sharper photo of the whole page, or type the lines at the bottom of the page.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileBar</name>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autofill debug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autofill is running: press to stop it (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill this page from the chosen profile (Ctrl+Shift+L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a traveller first: Autofill fills forms from a passport profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a traveller first: Autofill fills forms from the chosen profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>⏹ Stop autofill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>🪄 Autofill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop autofill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autofill</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileDetailScreen</name>
    <message>
        <source>Passport number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Issuing country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Surname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Given names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date of birth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Place of birth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date of issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Place of issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date of expiry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Validity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileEditorScreen</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passport number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Issuing country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code or name, e.g. THA or Thailand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Surname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Given names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date of birth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Place of birth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date of issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Place of issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date of expiry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. name@example.org</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country calling code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. 66</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. 81 234 5678</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numbers typed into forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The newest of these is filled into forms before the phone above.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The date of birth is in the future</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Must come after the date of issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill in and correct the marked fields to save.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The zone as read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The passport photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which country?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This profile was deleted while you were editing it, so it was not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The profile was not saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save this new profile before leaving?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the changes to this profile before leaving?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save this new profile before quitting?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the changes to this profile before quitting?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some fields need correcting before it can be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep editing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileSourceMenu</name>
    <message>
        <source>From a passport photo…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter by hand…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste the MRZ lines…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Profile Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add traveller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From a passport photo, by hand or from the zone&apos;s lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manage profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the active profile, delete profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join Community</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telegram Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WeChat Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan QR code to join</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Kelmor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How we protect your data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No profiles found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profiles created via MRZ scanning will appear here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 • active</source>
        <comment>a profile&apos;s line in the list, then that it is the active one</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan the QR code to join our WeChat community:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShownDate</name>
    <message>
        <source>yyyy-MM-dd</source>
        <comment>the format of dates shown to the user, as QDate::toString reads it (M, MM, MMM, d, yyyy)</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TripBar</name>
    <message>
        <source>Trip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New trip…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit trip…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New or edit trip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next traveller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch to the trip&apos;s next traveller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No trip</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TripEditorScreen</name>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name of the trip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. Bangkok, March</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination country</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. THA or Thailand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arrival</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Departure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Travelling by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Air</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Land</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sea</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flight, vessel or vehicle number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. TG 931</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Country boarded in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. D or Germany</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Airport or port boarded at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. FRA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Business</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Meeting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Education</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Employment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Staying at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hotel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hostel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guest house</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Friends or family</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apartment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name of the place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub-district</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>District</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>City</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Province or state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Post code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Countries visited in the last 14 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. VNM, KHM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Travellers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Travellers (drag to order)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Trip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Trip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This trip was deleted meanwhile; it was not saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TripFieldRules</name>
    <message>
        <source>A flight number such as TG 931</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A country code such as THA, or its name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The arrival is in the past</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The departure comes before the arrival</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Kelmor is already running with this data folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1

The file was left untouched. Move it aside or restore a backup, then start Kelmor again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
