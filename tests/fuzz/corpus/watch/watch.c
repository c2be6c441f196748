/* Data of every kind a watch reads: an int, a char array, an array of structs, a pointer into
   RAM and a zero-page variable. */
#include "huc.h"

#define MAX_SHIPS 4

struct ship {
	unsigned char x;
	unsigned char y;
	int speed;
	char name[3];
};

int score;
__zp unsigned char frame;
char message[10];
struct ship ships[MAX_SHIPS];
struct ship *current;
unsigned int hiscore;
signed char delta;

main()
{
	unsigned char i;

	score = 0;
	hiscore = 1234;
	delta = -5;
	for (i = 0; i < MAX_SHIPS; ++i) {
		ships[i].x = i * 10;
		ships[i].y = i * 20;
		ships[i].speed = -i;
	}
	current = &ships[2];
	for (;;) {
		score += 10;
		++frame;
		vsync();
	}
}
