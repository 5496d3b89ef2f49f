#!/bin/sh
# Turns the older DOS version's pretest database into DATA.CVN, the flat
# file that Corvane loads into its pretest database.
#
# Corvane runs this script once, with /bin/sh, in the folder where it writes
# (its program folder, or the site folder of an installed Corvane), when a
# site answers Yes to the offer to convert CVNY.MDB at start-up, and waits
# for it to end. The first argument is the path of the old database.
#
# DATA.CVN: records of 204 bytes, one byte a character (Windows-1252), no
# header and no line ends: name (25), ID number (11), age (2), sex code (1),
# ethnicity code (1), marital status code (1), education (2), test date
# (10, mm/dd/yyyy), administration (1), answers (148), two unused bytes.
#
# Exit with status 0 once DATA.CVN is complete. Otherwise print one line
# saying why and exit with another status: Corvane then imports nothing,
# keeps CVNY.MDB under its name and offers the conversion at the next start.
#
# Corvane does not ship converters for the old database format. A site that
# has them puts them beside this script as executables named newdbfil and
# proisamd (wrappers are fine), or replaces this script with its own.

old=${1:-CVNY.MDB}

# DATA.CVN names every old client: readable by its owner only.
umask 077

# Converted elsewhere and copied here (in any letter case): use it as it is,
# unless the old database is newer than it (a later copy of CVNY.MDB must be
# converted afresh, not hidden behind an old DATA.CVN).
for name in *; do
    case "$name" in
    [Dd][Aa][Tt][Aa].[Cc][Vv][Nn])
        if [ -f "$name" ]; then
            if [ -f "$old" ] && [ "$old" -nt "$name" ] && [ -x ./newdbfil ] && [ -x ./proisamd ]; then
                rm -f -- "$name"
            else
                exit 0
            fi
        fi
        ;;
    esac
done

if [ ! -f "$old" ]; then
    echo "The old database $old is not there."
    exit 1
fi

if [ -x ./newdbfil ] && [ -x ./proisamd ]; then
    # Write to a scratch name first so that a failed run leaves no DATA.CVN.
    rm -f DATA.TMP CVNY.ISM
    ./newdbfil "$old" CVNY.ISM || { echo "newdbfil could not read $old."; exit 1; }
    ./proisamd CVNY.ISM DATA.TMP || { echo "proisamd could not convert CVNY.ISM."; exit 1; }
    rm -f CVNY.ISM
    mv -- DATA.TMP DATA.CVN || exit 1
    exit 0
fi

echo "No converter for the DOS database is installed: put newdbfil and proisamd beside importDB.sh, or a converted DATA.CVN in the program folder."
exit 1
